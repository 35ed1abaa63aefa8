/*
 * Brings up an OpenGL 3.3 core context through EGL without a window, and builds a renderer, a set
 * of backends and a PNG screenshot on top of it. create tries the surfaceless platform first and
 * the default display second, then takes a config and a 1x1 pbuffer only when the driver cannot do
 * without them. Where a step of it fails, the reason goes into error and the half-built object's
 * destructor frees what was made so far. The renderer shares ownership of the context, so its
 * caller need not hold on to it.
 */
#include "platform/egl_offscreen.hpp"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>

#include "platform/gl_renderer.hpp"
#include "platform/stb_images.hpp"

namespace vk {

namespace {

// eglGetError returns the error of the last EGL call on this thread and resets it, so this has to
// run right after the failed call.
std::string egl_error(const char* what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, static_cast<unsigned>(eglGetError()));
    return buf;
}

// Matches whole names in a space-separated list, since one name can begin another: in
// "EGL_KHR_image_base EGL_KHR_image" a search for EGL_KHR_image hits the longer name at 0, finds
// '_' after it and goes on to the entry at 19. A null list, which eglQueryString returns on
// failure, counts as empty.
bool has_extension(const char* list, const char* name) {
    if (!list) return false;
    std::string s(list), n(name);
    size_t p = 0;
    while ((p = s.find(n, p)) != std::string::npos) {
        bool start = p == 0 || s[p - 1] == ' ';
        bool end = p + n.size() == s.size() || s[p + n.size()] == ' ';
        if (start && end) return true;
        p += n.size();
    }
    return false;
}

}  // namespace

std::shared_ptr<OffscreenContext> OffscreenContext::create(std::string& error) {
    std::shared_ptr<OffscreenContext> c(new OffscreenContext());
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    EGLDisplay d = EGL_NO_DISPLAY;
    bool surfaceless = false;
    if (has_extension(client, "EGL_MESA_platform_surfaceless")) {
        d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        surfaceless = d != EGL_NO_DISPLAY;
    }
    if (d == EGL_NO_DISPLAY) d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d == EGL_NO_DISPLAY) {
        error = "no EGL display";
        return nullptr;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(d, &major, &minor)) {
        error = egl_error("eglInitialize");
        return nullptr;
    }
    // Stored only once initialised: on the earlier returns display_ is still null and the
    // destructor does nothing.
    c->display_ = d;
    // The bound API is per thread and starts as OpenGL ES; without this, eglCreateContext would
    // take the request as one for an ES context.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = egl_error("eglBindAPI(OpenGL)");
        return nullptr;
    }
    const EGLint config_attrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                   EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint n = 0;
    const char* exts = eglQueryString(d, EGL_EXTENSIONS);
    bool configless = has_extension(exts, "EGL_KHR_no_config_context") || has_extension(exts, "EGL_MESA_configless_context");
    bool no_surface = surfaceless || has_extension(exts, "EGL_KHR_surfaceless_context");
    // Without the no-config extensions the context needs a config, and without surfaceless support
    // the pbuffer does. When neither applies, config stays null and the context is made with
    // EGL_NO_CONFIG_KHR.
    if (!configless || !no_surface) {
        if (!eglChooseConfig(d, config_attrs, &config, 1, &n) || n < 1) {
            error = egl_error("eglChooseConfig");
            return nullptr;
        }
    }
    const EGLint ctx_attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext ctx = eglCreateContext(d, config ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, ctx_attrs);
    if (ctx == EGL_NO_CONTEXT) {
        error = egl_error("eglCreateContext(OpenGL 3.3 core)");
        return nullptr;
    }
    c->context_ = ctx;
    if (!no_surface) {
        const EGLint pb[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface s = eglCreatePbufferSurface(d, config, pb);
        if (s == EGL_NO_SURFACE) {
            error = egl_error("eglCreatePbufferSurface");
            return nullptr;
        }
        c->surface_ = s;
    }
    if (!c->make_current()) {
        error = egl_error("eglMakeCurrent");
        return nullptr;
    }
    return c;
}

OffscreenContext::~OffscreenContext() {
    auto d = static_cast<EGLDisplay>(display_);
    if (!d) return;
    // eglDestroyContext only marks a context that is still current for deletion, so it is released
    // from this thread first.
    if (eglGetCurrentContext() == static_cast<EGLContext>(context_))
        eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(d, static_cast<EGLSurface>(surface_));
    if (context_) eglDestroyContext(d, static_cast<EGLContext>(context_));
    // The display stays initialised: EGL shares one per process, and other contexts may live on it.
}

bool OffscreenContext::make_current() {
    auto ctx = static_cast<EGLContext>(context_);
    if (eglGetCurrentContext() == ctx) return true;
    auto s = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
    return eglMakeCurrent(static_cast<EGLDisplay>(display_), s, s, ctx) == EGL_TRUE;
}

std::string OffscreenContext::describe() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VENDOR) + " | " + str(GL_RENDERER) + " | " + str(GL_VERSION);
}

std::shared_ptr<Renderer> make_offscreen_renderer(std::string& error) {
    std::shared_ptr<OffscreenContext> ctx = OffscreenContext::create(error);
    if (!ctx) return nullptr;
    GlRendererOptions o;
    o.offscreen_frame = true;
    // The callback holds a raw pointer while keep_alive carries the ownership; both travel in the
    // same options, so the pointer is valid for as long as the renderer can call it.
    OffscreenContext* raw = ctx.get();
    o.make_current = [raw] { raw->make_current(); };
    o.keep_alive = ctx;
    return make_gl_renderer(o, &error);
}

std::optional<Backends> make_offscreen_backends(const HeadlessOptions& o, int frame_w, int frame_h,
                                                std::string& error) {
    std::shared_ptr<Renderer> r = make_offscreen_renderer(error);
    if (!r) return std::nullopt;
    Backends b = make_headless_backends(o);
    b.renderer = std::move(r);
    if (auto* w = dynamic_cast<NullWindow*>(b.window.get())) w->set_size(frame_w, frame_h);
    return b;
}

bool save_frame_png(Renderer& r, const std::string& path, std::string& error) {
    Image img;
    img.rgba = r.read_pixels(0, img.width, img.height);
    if (img.rgba.empty()) {
        error = "the renderer cannot read its frame";
        return false;
    }
    // The frame is what the window shows: opaque, whatever alpha drawing left in it.
    for (size_t k = 3; k < img.rgba.size(); k += 4) img.rgba[k] = 255;
    if (!write_png_file(path, img)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace vk
