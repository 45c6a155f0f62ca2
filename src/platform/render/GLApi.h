// The GL entry points the renderer calls, as prototypes of the GL 3.3 core profile.
// They resolve through the system's GL dispatch library (libglvnd's libOpenGL), which
// routes each call to the driver of the context current on the thread. Only the
// renderer's own .cpp files include this; nothing the game includes does.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
