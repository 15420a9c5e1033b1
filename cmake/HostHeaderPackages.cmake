# Header-only Debian packages serve the cross build too: their headers are
# copied apart (the host's /usr/include must never reach the cross compiler)
# and a package config points find_package() at the copy.
function(vms_host_header_package package header_dir target)
    set(host_config /usr/share/cmake/${package})
    if(NOT EXISTS /usr/include/${header_dir} OR NOT EXISTS ${host_config})
        return() # find_package() then says what is missing
    endif()
    set(root ${CMAKE_BINARY_DIR}/host-headers)
    file(COPY /usr/include/${header_dir} DESTINATION ${root}/include)
    file(GLOB version_file ${host_config}/*ConfigVersion.cmake ${host_config}/*-config-version.cmake)
    file(COPY ${version_file} DESTINATION ${root}/${package})
    file(WRITE ${root}/${package}/${package}Config.cmake
         "if(NOT TARGET ${target})\n"
         "    add_library(${target} INTERFACE IMPORTED)\n"
         "    set_target_properties(${target} PROPERTIES\n"
         "        INTERFACE_INCLUDE_DIRECTORIES ${root}/include)\n"
         "endif()\n")
    set(${package}_DIR ${root}/${package} CACHE PATH "" FORCE)
endfunction()

vms_host_header_package(nlohmann_json nlohmann nlohmann_json::nlohmann_json)
vms_host_header_package(CLI11 CLI CLI11::CLI11)
