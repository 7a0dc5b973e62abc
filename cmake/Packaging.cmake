# The Debian package of the programs and libraries: `cpack -G DEB` in the
# build folder writes domino_<version>_<arch>.deb, installed under /usr.
# Its dependencies are the Debian packages scripts/setup.sh installs for
# building with and running on the libraries: Bullet, OpenGL and GLU,
# freeglut, libjpeg and Mesa's drivers, and pkg-config, through which the
# exported CMake package finds Bullet.
set(CPACK_PACKAGE_NAME domino)
set(CPACK_PACKAGE_VENDOR "The Domino developers")
set(CPACK_PACKAGE_CONTACT "The Domino developers <domino@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Rigid-body physics demonstration and its libraries")
set(CPACK_PACKAGE_DESCRIPTION
    "A chain-reaction course simulated by a rigid-body engine layer on Bullet and drawn with fixed-function OpenGL (physics_demo), with the static libraries, headers, CMake package and pkg-config files it is built from: the engine layer, actor and joint factories, cooking streams and Mesh, the OBJ/MTL/JPEG model library, and shape and debug drawing.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)  # the build type may carry debug information; the package does not
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libbullet-dev, freeglut3-dev, libglu1-mesa-dev, libgl1-mesa-dri, libjpeg62-turbo-dev, pkg-config, libegl1, libegl-mesa0, libpng16-16")
# machine_runner records MP4 and GIF through ffmpeg; everything else runs without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ffmpeg")
include(CPack)
