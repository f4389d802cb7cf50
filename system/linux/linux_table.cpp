// The Linux program's table: every call goes to its stand-in.
#include "system/linux/standins.h"

namespace sys {

const Table& PlatformTable() {
  static const Table table = {
#define MOXEL_STANDIN_ENTRY(result, name, params, args) &standin::name,
      MOXEL_SYSTEM_CALLS(MOXEL_STANDIN_ENTRY)
#undef MOXEL_STANDIN_ENTRY
  };
  return table;
}

}  // namespace sys
