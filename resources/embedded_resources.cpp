#include "resources/embedded_resources.h"

#include <cstddef>
#include <string_view>

#include "kLayoutTForm1.h"
#include "kLayoutTForm2.h"
#include "kMainIconRgba.h"
#include "toolkit/core/resources.h"

namespace moxel {

namespace {
std::string_view Bytes(const unsigned char* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
}  // namespace

void RegisterEmbeddedResources() {
  using namespace moxel::resources;
  tk::RegisterResource("TFORM1", Bytes(kLayoutTForm1, kLayoutTForm1_size));
  tk::RegisterResource("TFORM2", Bytes(kLayoutTForm2, kLayoutTForm2_size));
  // The window icon as raw pixels (16 to 64 px squares, RGBA): shown without an image decoder.
  tk::RegisterResource("MAINICON", Bytes(kMainIconRgba, kMainIconRgba_size));
}

}  // namespace moxel
