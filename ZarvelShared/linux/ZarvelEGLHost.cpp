/*
 * Gives OpenGL a place to draw without a window. Create takes the shared surfaceless display,
 * makes a compatibility context on it, makes that current and builds a framebuffer object, which
 * stands in for the window's framebuffer. GL calls act on the context current on the calling
 * thread, so MakeFramebuffer relies on its caller, Create or Resize, to have made the host
 * current. The display is shared by the hosts and outlives them, while each host owns its context
 * and destroys it at the end.
 */
#include "ZarvelEGLHost.h"

#include <EGL/eglext.h>

#include <mutex>

#include "ZarvelErrors.h"
#include "ZarvelExtensionList.h"
#include "ZarvelGLErrors.h"

namespace {

// eglGetError reports the latest EGL call on this thread and resets the error, so this must run
// before any other EGL call.
void LogEGLFailure(const char* step)
{
    ZarvelErrors::LogEntry("ZarvelEGLHost> %s failed (EGL error 0x%04x)\n", step, static_cast<unsigned>(eglGetError()));
    ZARVEL_LOG_EVENT(kZarvelOffscreenFailed);
}

// One surfaceless display for the process, initialised on first use and
// kept: EGL hands out the same display for the same platform to every
// host, and terminating it would unload the driver under other users
// (including memory that the driver still holds).
class SurfacelessDisplay {
public:
    // The lock covers both the test and the initialisation, so two threads cannot initialise at
    // once. After a failure s_display stays EGL_NO_DISPLAY, and the next call tries again.
    static EGLDisplay Get()
    {
        std::lock_guard<std::mutex> lock(s_lock);
        if (s_display == EGL_NO_DISPLAY)
            Initialise();
        return s_display;
    }

private:
    static void Initialise()
    {
        // Without a display, EGL lists the client extensions, which tell what platforms the
        // library itself offers. They have to be known before a platform display can be asked for.
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!ZarvelExtensionListHas(clientExtensions, "EGL_EXT_platform_base") ||
            !ZarvelExtensionListHas(clientExtensions, "EGL_MESA_platform_surfaceless")) {
            ZarvelErrors::LogEntry("ZarvelEGLHost> the EGL library offers no surfaceless platform\n");
            ZARVEL_LOG_EVENT(kZarvelOffscreenFailed);
            return;
        }
        const auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr) {
            LogEGLFailure("eglGetProcAddress(eglGetPlatformDisplayEXT)");
            return;
        }
        const EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY) {
            LogEGLFailure("eglGetPlatformDisplayEXT");
            return;
        }
        EGLint major = 0, minor = 0;
        if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
            LogEGLFailure("eglInitialize");
            return;
        }
        // Stored only after eglInitialize has succeeded, so Get never hands out a display that is
        // not ready.
        s_display = display;
    }

    static inline std::mutex s_lock;
    static inline EGLDisplay s_display = EGL_NO_DISPLAY;
};

EGLContext CreateCompatibilityContext(EGLDisplay display)
{
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!ZarvelExtensionListHas(extensions, "EGL_KHR_surfaceless_context") || !ZarvelExtensionListHas(extensions, "EGL_KHR_create_context")) {
        ZarvelErrors::LogEntry("ZarvelEGLHost> the EGL display cannot make a context current without a surface\n");
        ZARVEL_LOG_EVENT(kZarvelOffscreenFailed);
        return EGL_NO_CONTEXT;
    }
    // The bound API is per-thread state and starts as OpenGL ES. Without this call
    // eglCreateContext would take the attributes below for an ES context.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        LogEGLFailure("eglBindAPI(EGL_OPENGL_API)");
        return EGL_NO_CONTEXT;
    }

    EGLConfig config = EGL_NO_CONFIG_KHR;
    // Where the display supports contexts without a config, EGL_NO_CONFIG_KHR goes to
    // eglCreateContext as it is. Otherwise one config that can render desktop OpenGL has to be
    // found.
    if (!ZarvelExtensionListHas(extensions, "EGL_KHR_no_config_context")) {
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint found = 0;
        if (eglChooseConfig(display, wanted, &config, 1, &found) != EGL_TRUE || found < 1) {
            LogEGLFailure("eglChooseConfig");
            return EGL_NO_CONTEXT;
        }
    }

    // 2.1 is the least that runs the fragment programs; the driver answers
    // with its newest compatibility version.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION_KHR,
                                 2,
                                 EGL_CONTEXT_MINOR_VERSION_KHR,
                                 1,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT_KHR,
                                 EGL_NONE};
    const EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        LogEGLFailure("eglCreateContext");
    return context;
}

} // namespace

std::unique_ptr<ZarvelEGLHost> ZarvelEGLHost::Create(int width, int height, ColourDepth depth)
{
    const EGLDisplay display = SurfacelessDisplay::Get();
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    const EGLContext context = CreateCompatibilityContext(display);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    // From here the host owns the context.
    std::unique_ptr<ZarvelEGLHost> host(new ZarvelEGLHost(display, context, depth));
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE) {
        LogEGLFailure("eglMakeCurrent");
        return nullptr;
    }
    // On failure the host goes out of scope, and its destructor releases and destroys the context.
    if (host->MakeFramebuffer(width, height) != 0)
        return nullptr;
    host->Register();
    return host;
}

ZarvelEGLHost::ZarvelEGLHost(EGLDisplay display, EGLContext context, ColourDepth depth)
    : m_display(display), m_context(context), m_depth(depth)
{
}

ZarvelEGLHost::~ZarvelEGLHost()
{
    Unregister();
    // The framebuffer and its buffers go with the context, which shares
    // nothing; a current context is only destroyed once released.
    DoneCurrent();
    eglDestroyContext(m_display, m_context);
}

bool ZarvelEGLHost::MakeCurrent()
{
    // A window-system context current on this thread (a Qt view's) is
    // released first: a thread cannot switch between the two directly.
    if (ZarvelGLHost* other = ZarvelGLHost::Current(); other != nullptr && other != this)
        other->DoneCurrent();
    if (eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) != EGL_TRUE) {
        LogEGLFailure("eglMakeCurrent");
        return false;
    }
    // A new context starts with framebuffer 0 bound, and other code may have bound its own since.
    // Binding here lets callers draw at once.
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    return true;
}

void ZarvelEGLHost::DoneCurrent()
{
    // Only this host's own context is released; if another is current on the thread, it stays so.
    if (IsCurrent())
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool ZarvelEGLHost::IsCurrent() const { return eglGetCurrentContext() == m_context; }

int ZarvelEGLHost::Resize(int width, int height)
{
    // The renderbuffers belong to this context, so they can be changed only while it is current.
    if (!MakeCurrent())
        return kZarvelOffscreenFailed;
    return MakeFramebuffer(width, height);
}

// Serves both the first build and later resizes: the GL names are made once, then only their
// storage is replaced. Returns 0 or an error code, and needs the context current on entry.
int ZarvelEGLHost::MakeFramebuffer(int width, int height)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (width < 1 || height < 1 || width > largest || height > largest) {
        ZarvelErrors::LogEntry("ZarvelEGLHost> no framebuffer of %d x %d pixels (largest %d)\n", width, height,
                               largest);
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    // Errors left by earlier GL calls are dropped, or the check below would blame them on this
    // framebuffer.
    ZarvelGLErrors::ClearGLError();
    if (m_framebuffer == 0) {
        glGenFramebuffers(1, &m_framebuffer);
        glGenRenderbuffers(1, &m_colourBuffer);
        glGenRenderbuffers(1, &m_depthStencilBuffer);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, m_colourBuffer);
    // RGBA16 takes 8 bytes a pixel instead of 4: at 1920 x 1080 that is 16588800 bytes rather than
    // 8294400.
    glRenderbufferStorage(GL_RENDERBUFFER, m_depth == ColourDepth::k16Bit ? GL_RGBA16 : GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencilBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colourBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencilBuffer);
    if (const int error = ZARVEL_GL_CHECK(); error != 0)
        return error;
    // Buffers that were allocated without a GL error may still form a combination that the driver
    // cannot render to, so completeness is asked for separately.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ZarvelErrors::LogEntry("ZarvelEGLHost> framebuffer incomplete (0x%04x)\n", status);
        ZARVEL_LOG_EVENT(kZarvelOffscreenFailed);
        return kZarvelOffscreenFailed;
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, width, height);
    // The size is recorded only once the framebuffer is complete, so a refused size never shows in
    // WidthInPixels or HeightInPixels.
    m_width = width;
    m_height = height;
    return ZARVEL_GL_CHECK();
}
