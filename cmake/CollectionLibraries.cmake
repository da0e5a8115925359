# The Debian libraries a collection is checked with: libcrypto (MD5, SHA-1, SHA-256) and zlib
# (CRC32) for the hashes, pugixml for XML DATs, libarchive for images in .zip, .7z and .gz files;
# and libdeflate for the CRC32s of patches.
# A static dravlet-cli can take no shared library, so with DRAVLET_STATIC_CLI every program
# links their static archives (Debian ships them in the same -dev packages, and libarchive's in
# those of the compressors its zip and 7-Zip readers call: nettle-dev, liblzma-dev, libbz2-dev,
# libzstd-dev); without it, the shared ones.
if(DRAVLET_STATIC_CLI)
    set(OPENSSL_USE_STATIC_LIBS TRUE)
    set(ZLIB_USE_STATIC_LIBS TRUE)
endif()
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(ZLIB REQUIRED)
find_package(pugixml REQUIRED)
find_package(LibArchive 3 REQUIRED)
# liblzma, which libarchive's 7-Zip reader calls, also unpacks a 7z's packed header for the
# collection's own look at its coders.
find_package(LibLZMA REQUIRED)

# dravlet::pugixml and dravlet::libarchive: the one or the other form, for the targets to link.
add_library(dravlet_pugixml INTERFACE)
add_library(dravlet::pugixml ALIAS dravlet_pugixml)
add_library(dravlet_libarchive INTERFACE)
add_library(dravlet::libarchive ALIAS dravlet_libarchive)
if(DRAVLET_STATIC_CLI)
    target_link_libraries(dravlet_pugixml INTERFACE pugixml::static)
    set(archive_libraries)
    foreach(library archive nettle lzma bz2 zstd)
        find_library(DRAVLET_STATIC_${library} NAMES lib${library}.a REQUIRED)
        list(APPEND archive_libraries ${DRAVLET_STATIC_${library}})
    endforeach()
    target_link_libraries(dravlet_libarchive INTERFACE ${archive_libraries} ZLIB::ZLIB)
else()
    target_link_libraries(dravlet_pugixml INTERFACE pugixml::shared)
    target_link_libraries(dravlet_libarchive INTERFACE LibArchive::LibArchive LibLZMA::LibLZMA)
endif()
target_include_directories(dravlet_libarchive INTERFACE ${LibArchive_INCLUDE_DIRS})

# dravlet::libdeflate: the patches' CRC32s, which libdeflate folds with the processor's
# carry-less multiplication (several times zlib's speed over a whole image).
find_path(DRAVLET_LIBDEFLATE_INCLUDE libdeflate.h REQUIRED)
if(DRAVLET_STATIC_CLI)
    find_library(DRAVLET_LIBDEFLATE NAMES libdeflate.a REQUIRED)
else()
    find_library(DRAVLET_LIBDEFLATE NAMES deflate REQUIRED)
endif()
add_library(dravlet_libdeflate INTERFACE)
add_library(dravlet::libdeflate ALIAS dravlet_libdeflate)
target_link_libraries(dravlet_libdeflate INTERFACE ${DRAVLET_LIBDEFLATE})
target_include_directories(dravlet_libdeflate INTERFACE ${DRAVLET_LIBDEFLATE_INCLUDE})
