#pragma once
// A message link between two processes over a named shared mapping and two
// named events. The side that creates the objects (mapping size > 0) is
// the server: it answers each message in place. The other side, the
// client, writes one message at a time and waits for the reply before it
// writes the next; messages sent meanwhile wait in a queue. Layout in the
// mapping: the length (32-bit little-endian), then the bytes. Nothing here
// waits. Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/shared_mapping.h"

class CProcessCommunication {
 public:
  // Opens (mappingSize 0) or creates the objects "<base>_map",
  // "<base>_server" and "<base>_client".
  CProcessCommunication(const std::string& baseName, uint32_t mappingSize);
  virtual ~CProcessCommunication() = default;
  CProcessCommunication(const CProcessCommunication&) = delete;
  CProcessCommunication& operator=(const CProcessCommunication&) = delete;

  bool ready() const { return ready_; }
  bool outstanding() const { return outstanding_; }
  std::size_t queued() const { return queue_.size(); }

  // Client side: writes the message, or queues it while a reply is
  // outstanding. True on failure (not ready, the server side, or a
  // message larger than the mapping holds).
  bool sendMessage(const void* data, uint32_t length);
  // Client: takes a reply that has come and writes the oldest queued
  // message. Server: answers a message that has come. True on failure.
  bool pumpMessages();

 protected:
  // Server side: a message; the bytes may be rewritten in place, up to
  // capacity, and length set to the reply's.
  virtual void onRequest(uint8_t* /*data*/, uint32_t& /*length*/, uint32_t /*capacity*/) {}
  // Client side: the reply.
  virtual void onReply(const uint8_t* /*data*/, uint32_t /*length*/) {}

 private:
  bool write(const void* data, uint32_t length);
  void writeLength(uint32_t length);
  uint32_t readLength() const;

  uint32_t mappingSize_;
  platform::CSharedMapping mapping_;
  platform::CNamedEvent serverEvent_;
  platform::CNamedEvent clientEvent_;
  bool ready_ = false;
  bool outstanding_ = false;
  std::deque<std::string> queue_;
};
