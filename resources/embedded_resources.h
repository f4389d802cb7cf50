// The resources the Linux program carries in its own file: the window layouts.
#pragma once

namespace moxel {

// Makes the embedded layouts known to the toolkit under their resource names.
void RegisterEmbeddedResources();

}  // namespace moxel
