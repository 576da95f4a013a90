/*
 * Keeps the process-wide list of serializer extensions, sharing ownership of each. Callers walk a
 * copy, so the list may change during the walk.
 */
#include "storage/serializer_extension.h"

#include <algorithm>
#include <utility>

namespace {

std::vector<std::shared_ptr<ISerializerExtension>>& extensionList() {
  static std::vector<std::shared_ptr<ISerializerExtension>> list;
  return list;
}

}  // namespace

void ISerializerExtension::registerExtension(std::shared_ptr<ISerializerExtension> extension) {
  if (extension) extensionList().push_back(std::move(extension));
}

// Matches by address: an extension registered twice loses both entries, and an unknown pointer
// changes nothing.
void ISerializerExtension::unregisterExtension(const ISerializerExtension* extension) {
  auto& list = extensionList();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [extension](const auto& entry) { return entry.get() == extension; }),
             list.end());
}

std::vector<std::shared_ptr<ISerializerExtension>> ISerializerExtension::extensions() {
  return extensionList();
}
