/*
 * Declares the GLSL program texts as constant pointers to constant C strings; being extern, they
 * share one definition among the sources that include this header.
 */
#pragma once
// GLSL 3.30 sources of the GL backend's programs.
namespace eng::gl {

extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kFullscreenVertex;
extern const char* const kSkyFragment;
extern const char* const kBrightPassFragment;
extern const char* const kBlurFragment;
extern const char* const kCompositeFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace eng::gl
