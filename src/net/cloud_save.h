#pragma once
// unison: one save file synchronised with a cloud-save server. The
// exchange runs to its end inside the command (the frame waits): the
// server's file time is asked for, then the newer side's copy travels. A
// downloaded copy replaces the save only once it arrived whole and reads
// as a save file; until then the old save stays as it was. Main thread
// only.

#include <cstdint>
#include <string>

class CHttpSocket;

struct CCloudSaveRequest {
  std::string server;
  std::string appname;
  std::string id;
  std::string pass;
  std::string file;  // in the save folder
};

class CCloudSave {
 public:
  CCloudSave(std::string saveFolder, uint32_t timeoutMs) : saveFolder_(std::move(saveFolder)), timeout_(timeoutMs) {}

  // The result: empty on success, otherwise the reason (game encoding).
  std::string synchronise(const CCloudSaveRequest& request);

 private:
  // One request driven to its end; true on failure with result set.
  bool exchange(CHttpSocket& socket, bool post, const std::string& target, const std::string& body, std::string& result);
  // The save file's name in the save folder, as the file layer takes it.
  std::string saveName(const std::string& file) const;

  std::string saveFolder_;
  uint32_t timeout_;
};
