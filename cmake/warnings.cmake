# Project-wide compile flags. Third-party headers are included as SYSTEM so that their
# warnings never trip -Werror.
add_library(bus_flags INTERFACE)
target_compile_options(bus_flags INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(BUS_WERROR)
  target_compile_options(bus_flags INTERFACE -Werror)
endif()
if(BUS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
