# The sanitizer builds. MOXEL_SANITIZE names what the build is instrumented for:
#   OFF              nothing
#   ON or address    AddressSanitizer with UndefinedBehaviorSanitizer, every finding fatal
#   thread           ThreadSanitizer: the request path hands connections between threads
# ThreadSanitizer cannot be combined with AddressSanitizer, hence one choice, not two options.
set(MOXEL_SANITIZE OFF CACHE STRING "Sanitizer build: OFF, ON (= address: ASan with UBSan) or thread (TSan)")
set_property(CACHE MOXEL_SANITIZE PROPERTY STRINGS OFF ON address thread)

string(TOLOWER "${MOXEL_SANITIZE}" moxel_sanitize)
if(moxel_sanitize STREQUAL "thread")
  set(MOXEL_SANITIZE_THREAD ON)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(moxel_sanitize STREQUAL "address" OR MOXEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
