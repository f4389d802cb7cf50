#include "resources/embedded_resources.h"

#include <string_view>

#include "kLayoutTForm1.h"
#include "kLayoutTForm2.h"
#include "kMainIconPng.h"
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
  tk::RegisterResource("MAINICON", Bytes(kMainIconPng, kMainIconPng_size));
}

}  // namespace moxel
