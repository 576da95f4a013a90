#include "net/process_communication.h"

#include <cstring>

namespace {
constexpr uint32_t kLengthBytes = 4;
}  // namespace

CProcessCommunication::CProcessCommunication(const std::string& baseName, uint32_t mappingSize) : mappingSize_(mappingSize) {
  bool failed = false;
  if (mappingSize == 0) {
    failed = mapping_.open(baseName + "_map") || serverEvent_.open(baseName + "_server") || clientEvent_.open(baseName + "_client");
  } else {
    failed = mapping_.create(baseName + "_map", mappingSize) || serverEvent_.create(baseName + "_server") ||
             clientEvent_.create(baseName + "_client");
  }
  ready_ = !failed && mapping_.size() >= kLengthBytes;
}

void CProcessCommunication::writeLength(uint32_t length) {
  uint8_t* at = mapping_.data();
  for (uint32_t i = 0; i < kLengthBytes; ++i) at[i] = static_cast<uint8_t>(length >> (8 * i));
}

uint32_t CProcessCommunication::readLength() const {
  const uint8_t* at = mapping_.data();
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

bool CProcessCommunication::write(const void* data, uint32_t length) {
  // The tool chose the mapping's size: a longer message is refused rather
  // than written past its end.
  if (length > mapping_.size() - kLengthBytes) return true;
  writeLength(length);
  if (length != 0) std::memcpy(mapping_.data() + kLengthBytes, data, length);
  serverEvent_.signal();
  outstanding_ = true;
  return false;
}

bool CProcessCommunication::sendMessage(const void* data, uint32_t length) {
  if (!ready_ || mappingSize_ != 0) return true;
  if (outstanding_) {
    queue_.emplace_back(static_cast<const char*>(data), length);
    return false;
  }
  return write(data, length);
}

bool CProcessCommunication::pumpMessages() {
  if (!ready_) return true;
  if (mappingSize_ == 0) {
    if (!outstanding_) {
      if (queue_.empty()) return false;
      const bool failed = write(queue_.front().data(), static_cast<uint32_t>(queue_.front().size()));
      // A message that can never fit goes too, or it would block the queue.
      queue_.pop_front();
      return failed;
    }
    if (!clientEvent_.tryWait()) return false;
    const uint32_t length = readLength();
    onReply(mapping_.data() + kLengthBytes, length <= mapping_.size() - kLengthBytes ? length : 0);
    outstanding_ = false;
    return false;
  }
  if (!serverEvent_.tryWait()) return false;
  const uint32_t capacity = static_cast<uint32_t>(mapping_.size() - kLengthBytes);
  uint32_t length = readLength();
  if (length > capacity) length = capacity;
  onRequest(mapping_.data() + kLengthBytes, length, capacity);
  writeLength(length > capacity ? capacity : length);
  clientEvent_.signal();
  return false;
}
