// The one place the GL API is included for the renderer's own sources; desktop builds use core
// 3.3 prototypes, an Android build defines QUORBEL_GLES and gets the ES 3.0 header.
#pragma once
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#ifdef QUORBEL_GLES
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif
