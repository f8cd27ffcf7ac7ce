#include "platform/device/user_files.h"

namespace Device {
void FlushUserFiles() {}  // the file system is the lasting store
}  // namespace Device
