/*
 * Collects script names from two sources into one set: a walk over the folder tree, which also
 * opens the archives it meets, and then the main archive. The set gives the byte order and drops
 * repeats, so a script found both loose and packed is listed once.
 */
#include "check/script_inventory.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "pack/pack_extract.h"
#include "platform/code_page.h"
#include "storage/file.h"
#include "storage/pack_file.h"

namespace {

// Only the name's A to Z are folded, so `extension` has to be given in lower case: "A.IET" matches
// ".iet".
bool hasExtension(const std::string& name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    char c = name[name.size() - extension.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != extension[i]) return false;
  }
  return true;
}

// A path relative to the game folder as an engine name.
std::string engineName(const std::filesystem::path& relative, int encoding) {
  std::string name = relative.generic_string();
  for (char& c : name)
    if (c == '/') c = '\\';
  return CCodePage::fromUtf8(name, encoding);
}

void addArchiveScripts(const std::string& archive, const std::string& prefix, std::set<std::string>& names,
                       std::vector<std::string>* problems, int encoding) {
  CVelmoraPackFile pack;
  CPackFile::TEntryList entries;
  // A true result means that the listing failed.
  if (pack.listEntries(archive, entries)) {
    if (problems) problems->push_back(CCodePage::toUtf8(archive, encoding) + ": not a readable pack archive");
    return;
  }
  if (problems) reportArchiveDamage(archive, entries, *problems);
  for (const auto& entry : entries)
    if (hasExtension(entry.first, ".iet")) names.insert(prefix + entry.first);
}

}  // namespace

std::vector<std::string> listGameScripts(const std::string& mainArchive, bool mayNotBeArchive, int encoding,
                                         std::vector<std::string>& problems) {
  std::set<std::string> names;
  std::error_code error;
  const auto options = std::filesystem::directory_options::skip_permission_denied;
  for (auto entry = std::filesystem::recursive_directory_iterator(".", options, error);
       !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    // Kept apart from `error`, so that one entry whose type cannot be read does not end the walk.
    std::error_code ignored;
    if (!entry->is_regular_file(ignored)) continue;
    const std::filesystem::path relative = entry->path().lexically_relative(".");
    const std::string name = engineName(relative, encoding);
    if (hasExtension(name, ".iet")) {
      names.insert(name);
    } else if (hasExtension(name, ".pfs") && name != mainArchive) {
      // Cuts the four characters of ".pfs": "bg.pfs" gives the prefix "bg\". The main archive is
      // left out here because its entries take no prefix.
      const std::string folder = name.substr(0, name.size() - 4);
      addArchiveScripts(name, folder + "\\", names, &problems, encoding);
    }
  }
  // An error ends the walk, but the names found so far are kept.
  if (error) problems.push_back("cannot list the game folder: " + error.message());

  // A game without a main archive is all loose files.
  CFile probe;
  // open() returns true on failure, so an archive that cannot be opened is skipped without a
  // problem being reported.
  if (!probe.open(mainArchive)) {
    probe.close();
    addArchiveScripts(mainArchive, std::string(), names, mayNotBeArchive ? nullptr : &problems, encoding);
  }
  return std::vector<std::string>(names.begin(), names.end());
}
