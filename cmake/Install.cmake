# Installation in the GNUInstallDirs layout:
#   bin/physics_demo                      the demonstration
#   lib/libdomino-<library>.a             the static libraries
#   include/domino/<library>/*.h          their headers (the engine layer's
#                                         public interface only, never engine/src)
#   lib/cmake/Domino/                     find_package(Domino CONFIG): targets
#                                         Domino::<library>, version file
#   lib/pkgconfig/domino-<library>.pc     the same libraries for pkg-config
# An installed build includes the headers as the source tree does
# ("engine/NxPhysics.h", "model/ObjLoader.h") with include/domino on its path.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DOMINO_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/domino)
set(DOMINO_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Domino)
set(DOMINO_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The libraries, bottom up, and their pkg-config descriptions and
# requirements (other libraries of ours, then system packages' .pc names).
set(DOMINO_LIBRARIES engine base model render cooking physics app)
set(DOMINO_engine_SUMMARY "The engine layer: rigid bodies, shapes, joints and cooked meshes on Bullet")
set(DOMINO_engine_REQUIRES "bullet")
set(DOMINO_base_SUMMARY "The assertion macro and its replaceable handler")
set(DOMINO_base_REQUIRES "")
set(DOMINO_model_SUMMARY "OBJ models, MTL materials, JPEG textures and cube maps, display lists, glyph lists and text")
set(DOMINO_model_REQUIRES "gl glu glut glx libjpeg")
set(DOMINO_render_SUMMARY "Drawing of engine actors and shapes, shadows and debug geometry with OpenGL")
set(DOMINO_render_REQUIRES "domino-engine gl glu glut glx")
set(DOMINO_cooking_SUMMARY "Cooking streams and the Mesh class that turns an OBJ model into an engine actor")
set(DOMINO_cooking_REQUIRES "domino-engine domino-base domino-model")
set(DOMINO_physics_SUMMARY "World set-up, actor and joint factories and the machine")
set(DOMINO_physics_REQUIRES "domino-engine domino-base domino-cooking")
set(DOMINO_app_SUMMARY "The demonstration's window, frame loop, input, camera and overlay")
set(DOMINO_app_REQUIRES "domino-physics domino-render domino-cooking domino-model gl glu glut")

# The .pc files find the prefix from their own place, so an installed tree
# can be moved (or installed with --prefix) and still be found.
file(RELATIVE_PATH DOMINO_PC_TO_PREFIX "${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig" "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/$" "" DOMINO_PC_TO_PREFIX "${DOMINO_PC_TO_PREFIX}")

foreach(library ${DOMINO_LIBRARIES})
  set_target_properties(${library} PROPERTIES OUTPUT_NAME domino-${library})
  target_include_directories(${library} INTERFACE $<INSTALL_INTERFACE:${DOMINO_INSTALL_INCLUDEDIR}>)
  set(DOMINO_PC_NAME domino-${library})
  set(DOMINO_PC_SUMMARY "${DOMINO_${library}_SUMMARY}")
  set(DOMINO_PC_REQUIRES "${DOMINO_${library}_REQUIRES}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/domino.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/domino-${library}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/domino-${library}.pc DESTINATION ${DOMINO_INSTALL_PKGCONFIGDIR})
endforeach()

install(TARGETS ${DOMINO_LIBRARIES} EXPORT DominoTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine/include/engine DESTINATION ${DOMINO_INSTALL_INCLUDEDIR})
foreach(library base model render cooking physics app)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${library}/ DESTINATION ${DOMINO_INSTALL_INCLUDEDIR}/${library}
          FILES_MATCHING PATTERN "*.h" PATTERN peer EXCLUDE)  # app/peer: for the tests and benchmarks only
endforeach()

# The programs: the demonstration and the machine without a window.
install(TARGETS physics_demo machine_runner RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(EXPORT DominoTargets NAMESPACE Domino:: DESTINATION ${DOMINO_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/DominoConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/DominoConfig.cmake INSTALL_DESTINATION ${DOMINO_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/DominoConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/DominoConfig.cmake ${PROJECT_BINARY_DIR}/DominoConfigVersion.cmake
        DESTINATION ${DOMINO_INSTALL_CMAKEDIR})
