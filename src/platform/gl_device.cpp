/*
 * Draws textured quads through OpenGL 2.1 or OpenGL ES 2.0 in an SDL window, with a single shader
 * programme for every blend, mask and colour key. create makes the context, loads the GL functions
 * and builds the programme, and keeps the result only when all of that worked; without it the
 * other calls do nothing or return empty values. For a frame, bindTarget picks the framebuffer and
 * sets what depends on it, drawQuad sets the rest for each quad, and present shows a finished
 * texture in the window. The calls rely on this context staying current. Textures and targets
 * belong to the caller, who frees them through the device.
 */
#include "platform/gl_device.h"

#include <SDL.h>
// Prototypes only for their types: every function is taken from the
// driver at run time.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

// Looks for the names of software renderers anywhere in the string, since a driver may add details
// after the name, as in "llvmpipe (LLVM ...)". Letter case counts.
bool glRendersInSoftware(const std::string& renderer) {
  for (const char* word : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (renderer.find(word) != std::string::npos) return true;
  return false;
}

namespace {

// Both GLSL 1.20 (desktop GL 2.1) and GLSL ES 1.00 read these; the version
// line is put in front.
constexpr const char* kVertexShader = R"(
attribute vec2 position;
attribute vec2 texel;
attribute vec2 maskTexel;
uniform vec2 targetSize;
uniform float toWindow;
varying vec2 vTexel;
varying vec2 vMask;
void main() {
  vTexel = texel;
  vMask = maskTexel;
  float y = position.y / targetSize.y * 2.0 - 1.0;
  gl_Position = vec4(position.x / targetSize.x * 2.0 - 1.0, toWindow > 0.5 ? -y : y, 0.0, 1.0);
}
)";

// Texels hold B, G, R, A in the r, g, b, a channels (the bytes as they are
// in memory), and so do the targets: every step treats the three colours
// alike, and only the picture shown in the window is turned around.
constexpr const char* kFragmentShader = R"(
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
uniform sampler2D image;
uniform sampler2D mask;
uniform float useMask;
uniform float opaque;
uniform float keyed;
uniform vec3 key;
uniform float opacity;
uniform float shade;
uniform float toWindow;
varying vec2 vTexel;
varying vec2 vMask;
void main() {
  vec4 t = texture2D(image, vTexel);
  float a = opaque > 0.5 ? 1.0 : t.a;
  if (keyed > 0.5) {
    vec3 d = abs(t.rgb * 255.0 - key);
    a = (d.r < 0.5 && d.g < 0.5 && d.b < 0.5) ? 0.0 : 1.0;
  }
  if (useMask > 0.5) {
    // A mask scales the alpha byte by (value + 1) / 256, truncated.
    float m = floor(texture2D(mask, vMask).r * 255.0 + 0.5);
    a = floor(floor(a * 255.0 + 0.5) * (m + 1.0) / 256.0) / 255.0;
  }
  float own = a;
  // As the software blend scales by whole bytes over 256: a picture's
  // alpha byte and an opacity below 255 count n / 256.
  float o = floor(opacity * 255.0 + 0.5);
  float weight = o < 255.0 ? o / 256.0 : 1.0;
  if (keyed < 0.5 && (opaque < 0.5 || useMask > 0.5)) weight *= floor(a * 255.0 + 0.5) / 256.0;
  else weight *= a;
  a = weight;
  vec3 c = t.rgb;
  if (shade > 2.5) {
    float s = floor(own * 255.0 + 0.5);
    vec3 bytes = floor(t.rgb * 255.0 + 0.5);
    if (o < 255.0) bytes = floor(o * bytes / 256.0);
    if (opaque < 0.5) bytes = floor(bytes * s / 256.0);
    c = bytes / 255.0;
  } else if (shade > 1.5) {
    c *= a;
  } else if (shade > 0.5) {
    c = mix(vec3(1.0), c, a);
  }
  gl_FragColor = toWindow > 0.5 ? vec4(c.b, c.g, c.r, 1.0) : vec4(c, a);
}
)";

#define VELMORA_GL_FUNCTIONS(X)                                                                      \
  X(glGetString) X(glGetIntegerv) X(glViewport) X(glClearColor) X(glClear) X(glEnable) X(glDisable)  \
  X(glBlendFunc) X(glGenTextures) X(glDeleteTextures) X(glBindTexture) X(glTexParameteri)            \
  X(glTexImage2D) X(glTexSubImage2D) X(glPixelStorei) X(glActiveTexture) X(glReadPixels)             \
  X(glDrawArrays) X(glGetError) X(glCreateShader) X(glShaderSource) X(glCompileShader)               \
  X(glGetShaderiv) X(glGetShaderInfoLog) X(glDeleteShader) X(glCreateProgram) X(glAttachShader)      \
  X(glBindAttribLocation) X(glLinkProgram) X(glGetProgramiv) X(glGetProgramInfoLog)                  \
  X(glDeleteProgram) X(glUseProgram) X(glGetUniformLocation) X(glUniform1i) X(glUniform1f)           \
  X(glUniform2f) X(glUniform3f) X(glVertexAttribPointer) X(glEnableVertexAttribArray)                \
  X(glBindBuffer) X(glScissor) X(glFinish)

// Framebuffer objects: core in GL 3.0 and ES 2.0, an extension before.
#define VELMORA_GL_FRAMEBUFFER_FUNCTIONS(X) \
  X(glGenFramebuffers) X(glBindFramebuffer) X(glFramebufferTexture2D) \
  X(glCheckFramebufferStatus) X(glDeleteFramebuffers)

// The function pointers of one context. Some systems give different addresses for different
// contexts, so each device loads its own table, with its context current.
struct CFunctions {
// The :: reaches SDL's prototype for the type; the plain name would mean the member being
// declared.
#define VELMORA_GL_MEMBER(name) decltype(&::name) name = nullptr;
  VELMORA_GL_FUNCTIONS(VELMORA_GL_MEMBER)
  VELMORA_GL_FRAMEBUFFER_FUNCTIONS(VELMORA_GL_MEMBER)
#undef VELMORA_GL_MEMBER

  // The name of the first function that could not be found; empty when all were.
  std::string load() {
// Returns from load itself at the first null pointer, with the GL name that create puts into its
// message.
#define VELMORA_GL_LOAD(name) \
  if (!(name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress(#name)))) return #name;
    // The framebuffer functions that follow are tried by their plain name and then as the
    // extension: glGenFramebuffers, then glGenFramebuffersEXT.
    VELMORA_GL_FUNCTIONS(VELMORA_GL_LOAD)
#undef VELMORA_GL_LOAD
#define VELMORA_GL_LOAD_EXT(name)                                                 \
  if (!(name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress(#name))) &&    \
      !(name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress(#name "EXT"))))  \
    return #name;
    VELMORA_GL_FRAMEBUFFER_FUNCTIONS(VELMORA_GL_LOAD_EXT)
#undef VELMORA_GL_LOAD_EXT
    return {};
  }
};

// Fixed slots, bound to the shader's names before the link, so draw needs no lookups. Desktop GL
// 2.1 draws nothing unless array 0 is enabled, and kPosition takes that slot.
enum Attribute : GLuint { kPosition = 0, kTexel = 1, kMaskTexel = 2 };

}  // namespace

// The context and what was loaded and built in it. There is no destructor that frees the context,
// so whoever drops an Impl deletes the context first, as destroy and the failing paths of create
// do.
struct CGlDevice::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool es = false;
  CFunctions gl;
  GLuint program = 0;
  struct {
    GLint targetSize, image, mask, useMask, opaque, keyed, key, opacity, shade, toWindow;
  } uniform{};
  int maxTextureSize = 0;

  // The log of a shader or programme, through its glGet...InfoLog.
  static std::string infoLog(void (*get)(GLuint, GLsizei, GLsizei*, GLchar*), GLuint name) {
    // Zeroed, and offered to GL one byte short, so the text ends in a zero whatever the driver
    // writes. The size given counts the terminator, so a log is cut at 510 characters.
    char log[512] = {};
    get(name, sizeof log - 1, nullptr, log);
    return log;
  }

  // Returns 0 on failure, with the driver's log in why; otherwise the caller owns the shader.
  GLuint compile(GLenum kind, const char* body, std::string& why) {
    // GLSL wants the version line ahead of all other code, so it is joined in front of the body,
    // chosen by es.
    const std::string source = std::string(es ? "#version 100\n" : "#version 120\n") + body;
    const char* text = source.c_str();
    GLuint shader = gl.glCreateShader(kind);
    gl.glShaderSource(shader, 1, &text, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      why = "the shader does not compile: " + infoLog(gl.glGetShaderInfoLog, shader);
      gl.glDeleteShader(shader);
      return 0;
    }
    return shader;
  }

  // True on failure, with the reason in why. On success it leaves the programme in use and the
  // vertex arrays, sampler units and pixel alignment set; draw and upload count on these and do
  // not set them again.
  bool buildProgram(std::string& why) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader, why);
    if (!vertex) return true;
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader, why);
    if (!fragment) {
      gl.glDeleteShader(vertex);
      return true;
    }
    program = gl.glCreateProgram();
    gl.glAttachShader(program, vertex);
    gl.glAttachShader(program, fragment);
    // Bound locations take effect only at a link, so these three calls come before glLinkProgram.
    gl.glBindAttribLocation(program, kPosition, "position");
    gl.glBindAttribLocation(program, kTexel, "texel");
    gl.glBindAttribLocation(program, kMaskTexel, "maskTexel");
    gl.glLinkProgram(program);
    // GL keeps an attached shader alive until its programme goes, so both names can be given up
    // here, whether or not the link worked.
    gl.glDeleteShader(vertex);
    gl.glDeleteShader(fragment);
    GLint ok = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      why = "the shaders do not link: " + infoLog(gl.glGetProgramInfoLog, program);
      // The programme is not deleted here: create deletes the context on this path, and the
      // programme goes with it.
      return true;
    }
    gl.glUseProgram(program);
// The member and the uniform in the shader must be spelt alike. A uniform that is not found gets
// -1, which the glUniform calls ignore.
#define VELMORA_GL_UNIFORM(name) uniform.name = gl.glGetUniformLocation(program, #name);
    VELMORA_GL_UNIFORM(targetSize) VELMORA_GL_UNIFORM(image) VELMORA_GL_UNIFORM(mask)
    VELMORA_GL_UNIFORM(useMask) VELMORA_GL_UNIFORM(opaque) VELMORA_GL_UNIFORM(keyed) VELMORA_GL_UNIFORM(key)
    VELMORA_GL_UNIFORM(opacity) VELMORA_GL_UNIFORM(shade) VELMORA_GL_UNIFORM(toWindow)
#undef VELMORA_GL_UNIFORM
    gl.glUniform1i(uniform.image, 0);
    gl.glUniform1i(uniform.mask, 1);
    gl.glEnableVertexAttribArray(kPosition);
    gl.glEnableVertexAttribArray(kTexel);
    gl.glEnableVertexAttribArray(kMaskTexel);
    // With no buffer bound, glVertexAttribPointer takes addresses in ordinary memory, which is how
    // draw passes its local arrays.
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Uploaded rows have no padding: a grey picture 5 wide has rows of 5 bytes, where the default
    // alignment of 4 would make GL step 8. Pixels read back have 4 bytes each, so an alignment of
    // 4 adds no padding there.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return false;
  }

  // Sets all that differs from quad to quad each time, so quads may come in any order and none
  // inherits the filter, blend or scissor box of the one before. The framebuffer, targetSize and
  // toWindow are taken as bindTarget left them.
  void draw(const GlQuad& quad) {
    GLfloat position[8], texel[8], maskTexel[8];
    for (int i = 0; i < 4; ++i) {
      position[i * 2] = quad.x[i];
      position[i * 2 + 1] = quad.y[i];
      texel[i * 2] = quad.u[i];
      texel[i * 2 + 1] = quad.v[i];
      maskTexel[i * 2] = quad.maskU[i];
      maskTexel[i * 2 + 1] = quad.maskV[i];
    }
    gl.glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, 0, position);
    gl.glVertexAttribPointer(kTexel, 2, GL_FLOAT, GL_FALSE, 0, texel);
    gl.glVertexAttribPointer(kMaskTexel, 2, GL_FLOAT, GL_FALSE, 0, maskTexel);
    const GLint filter = quad.linear ? GL_LINEAR : GL_NEAREST;
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, quad.mask);
    // Filters belong to the texture, not to the draw, so they are set again each time: one texture
    // may be drawn smoothly now and sharply next. Without a mask, texture 0 is bound and useMask
    // keeps its value out of the result.
    if (quad.mask) {
      gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, quad.image);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.glUniform1f(uniform.useMask, quad.mask ? 1.0f : 0.0f);
    gl.glUniform1f(uniform.opaque, quad.opaque ? 1.0f : 0.0f);
    // A keyed quad ignores the picture's alpha: texels equal to key get 0, all others 1. The
    // shader compares in whole bytes, so the key is passed unscaled: 0xFF8000 becomes 0, 128, 255.
    gl.glUniform1f(uniform.keyed, quad.keyed ? 1.0f : 0.0f);
    // Texels keep the bytes' order: B in the first channel.
    gl.glUniform3f(uniform.key, static_cast<float>(quad.key & 0xFF), static_cast<float>((quad.key >> 8) & 0xFF),
                   static_cast<float>((quad.key >> 16) & 0xFF));
    gl.glUniform1f(uniform.opacity, quad.opacity);
    // The shader tells the shades apart by number. 1 fades the colour towards white as the weight
    // falls, 2 multiplies it by the weight, and 3 scales whole bytes and truncates: with opacity
    // byte 128 and alpha byte 255, colour byte 200 becomes 100 and then 99. For an opaque quad, 3
    // leaves out the alpha step.
    gl.glUniform1f(uniform.shade, static_cast<float>(quad.shade));
    if (quad.scissor) {
      gl.glEnable(GL_SCISSOR_TEST);
      // Row 0 of a texture target is the top of the picture, so top serves as GL's y unchanged. GL
      // rejects a negative size and would keep the previous box; clamped to 0, an inverted box
      // draws nothing.
      gl.glScissor(quad.left, quad.top, std::max(quad.right - quad.left, 0), std::max(quad.bottom - quad.top, 0));
    } else {
      gl.glDisable(GL_SCISSOR_TEST);
    }
    // The shader's alpha already joins the picture's alpha, mask and opacity. Normal and Add use
    // it as the source factor; Sum, Multiply and Screen do not, so for them the weight has to be
    // in the colour already, through shade. Screen of 0.5 over 0.5 gives 0.5 * 0.5 + 0.5 = 0.75.
    switch (quad.blend) {
      case GlBlend::Off: gl.glDisable(GL_BLEND); break;
      case GlBlend::Normal: gl.glEnable(GL_BLEND); gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
      case GlBlend::Add: gl.glEnable(GL_BLEND); gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
      case GlBlend::Sum: gl.glEnable(GL_BLEND); gl.glBlendFunc(GL_ONE, GL_ONE); break;
      case GlBlend::Multiply: gl.glEnable(GL_BLEND); gl.glBlendFunc(GL_ZERO, GL_SRC_COLOR); break;
      case GlBlend::Screen: gl.glEnable(GL_BLEND); gl.glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE); break;
    }
    // The fan makes the triangles 0, 1, 2 and 0, 2, 3, so the corners must run round the edge of
    // the quad. GL reads the local arrays during this call, so they need not outlive it.
    gl.glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  }
};

CGlDevice::CGlDevice() = default;

CGlDevice::~CGlDevice() { destroy(); }

// True on failure, with the reason in why. The old device is destroyed first, so after a failure
// there is none.
bool CGlDevice::create(CPlatformWindow& window, std::string& why) {
  destroy();
  auto* sdlWindow = static_cast<SDL_Window*>(window.nativeHandle());
  if (!sdlWindow) {
    why = "no window";
    return true;
  }
  if (!(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_OPENGL)) {
    why = "the window was made without GL";
    return true;
  }
  auto impl = std::make_unique<Impl>();
  impl->window = sdlWindow;
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // 0 asks for no particular profile, as 2.1 is older than profiles. These attributes are global
  // to SDL, so the ES attempt below has to replace all three.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  impl->context = SDL_GL_CreateContext(sdlWindow);
  if (!impl->context) {
    // Copied now, because the second attempt can overwrite SDL's error text and the message quotes
    // both.
    const std::string desktop = SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    impl->context = SDL_GL_CreateContext(sdlWindow);
    // Must be set before buildProgram, where compile picks the GLSL version by it.
    impl->es = true;
    // Otherwise the request for ES would remain for the next context anyone asks SDL for.
    SDL_GL_ResetAttributes();
    if (!impl->context) {
      why = "no GL 2.1 context (" + desktop + ") and no GLES 2.0 context (" + SDL_GetError() + ")";
      return true;
    }
  }
  // The lookups and the building of the programme below both need this context to be current.
  SDL_GL_MakeCurrent(sdlWindow, impl->context);
  if (const std::string missing = impl->gl.load(); !missing.empty()) {
    why = "the GL driver lacks " + missing;
    SDL_GL_DeleteContext(impl->context);
    return true;
  }
  if (impl->buildProgram(why)) {
    SDL_GL_DeleteContext(impl->context);
    return true;
  }
  // Fixed for the context: asked once.
  impl->gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &impl->maxTextureSize);
  impl_ = std::move(impl);
  return false;
}

// The programme goes while its context still exists. Textures and targets are not tracked here:
// they end with the context, and a caller must forget their names, which a later device may give
// to other objects.
void CGlDevice::destroy() {
  if (!impl_) return;
  if (impl_->program) impl_->gl.glDeleteProgram(impl_->program);
  // Lets go of the current context itself, whether or not the window is
  // still there.
  SDL_GL_DeleteContext(impl_->context);
  impl_.reset();
}

bool CGlDevice::exists() const { return impl_ != nullptr; }

std::string CGlDevice::rendererName() const {
  if (!impl_) return {};
  const GLubyte* text = impl_->gl.glGetString(GL_RENDERER);
  // GL returns null on an error, and a std::string cannot be made from that.
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

std::string CGlDevice::versionName() const {
  if (!impl_) return {};
  const GLubyte* text = impl_->gl.glGetString(GL_VERSION);
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

bool CGlDevice::isEs() const { return impl_ && impl_->es; }

int CGlDevice::maxTextureSize() const { return impl_ ? impl_->maxTextureSize : 0; }

// Counted in pixels, which on a high-density display can be more than the window's size in SDL's
// own units.
Size CGlDevice::drawableSize() const {
  Size size;
  if (impl_) SDL_GL_GetDrawableSize(impl_->window, &size.width, &size.height);
  return size;
}

// Returns 0 when the size is out of range or the driver refuses it. The texture has storage but no
// defined contents until something is uploaded or drawn into it.
unsigned CGlDevice::createTexture(int width, int height, GlTexels texels) {
  if (!impl_ || width <= 0 || height <= 0 || width > maxTextureSize() || height > maxTextureSize()) return 0;
  CFunctions& gl = impl_->gl;
  // Errors left by earlier calls are drained, so that the check after glTexImage2D speaks for this
  // texture alone.
  while (gl.glGetError() != GL_NO_ERROR) {
  }
  GLuint texture = 0;
  gl.glGenTextures(1, &texture);
  gl.glActiveTexture(GL_TEXTURE0);
  gl.glBindTexture(GL_TEXTURE_2D, texture);
  // ES 2.0 samples a texture whose sides are not powers of two only when it is clamped and uses no
  // mipmaps; GL's defaults are to repeat and to use mipmaps.
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // ES 2.0 wants the internal format and the format to be the same. Luminance puts the grey value
  // into the red channel, where the shader reads the mask.
  const GLenum format = texels == GlTexels::Grey ? GL_LUMINANCE : GL_RGBA;
  gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
  if (gl.glGetError() != GL_NO_ERROR) {
    gl.glDeleteTextures(1, &texture);
    return 0;
  }
  return texture;
}

// texels must be the kind the texture was created with, and pitch is the distance between rows in
// bytes.
void CGlDevice::upload(unsigned texture, const uint8_t* pixels, int width, int height, int pitch, GlTexels texels) {
  if (!impl_ || !texture || !pixels) return;
  CFunctions& gl = impl_->gl;
  const int bytes = texels == GlTexels::Grey ? 1 : 4;
  const GLenum format = texels == GlTexels::Grey ? GL_LUMINANCE : GL_RGBA;
  gl.glActiveTexture(GL_TEXTURE0);
  gl.glBindTexture(GL_TEXTURE_2D, texture);
  // Rows without a gap go up in one call: 100 texels of 4 bytes need a pitch of exactly 400.
  if (pitch == width * bytes) {
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
    return;
  }
  // GLES 2.0 has no row length for unpacking: row by row.
  for (int y = 0; y < height; ++y)
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, 1, format, GL_UNSIGNED_BYTE, pixels + static_cast<size_t>(y) * pitch);
}

void CGlDevice::deleteTexture(unsigned texture) {
  if (!impl_ || !texture) return;
  GLuint name = texture;
  impl_->gl.glDeleteTextures(1, &name);
}

// The target draws into the texture but does not own it: the caller keeps the texture for as long
// as the target is used, and deletes both.
unsigned CGlDevice::createTarget(unsigned texture) {
  if (!impl_ || !texture) return 0;
  CFunctions& gl = impl_->gl;
  GLuint target = 0;
  gl.glGenFramebuffers(1, &target);
  gl.glBindFramebuffer(GL_FRAMEBUFFER, target);
  gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  const GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // The window's framebuffer is bound now, while the viewport and uniforms still describe the last
  // target, so bindTarget must come before the next quad.
  gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    gl.glDeleteFramebuffers(1, &target);
    return 0;
  }
  return target;
}

void CGlDevice::deleteTarget(unsigned target) {
  if (!impl_ || !target) return;
  GLuint name = target;
  impl_->gl.glDeleteFramebuffers(1, &name);
}

// Quad positions count in pixels of this size, with 0, 0 at the top left. A size of 0 reaches the
// shader as 1, so it does not divide by zero.
void CGlDevice::bindTarget(unsigned target, int width, int height) {
  if (!impl_) return;
  impl_->gl.glBindFramebuffer(GL_FRAMEBUFFER, target);
  impl_->gl.glViewport(0, 0, width, height);
  // The programme stays in use: what the quads need of the target is set
  // once here. Only the window (target 0) is shown upside down and in
  // R, G, B order.
  impl_->gl.glUniform2f(impl_->uniform.targetSize, static_cast<float>(std::max(width, 1)),
                        static_cast<float>(std::max(height, 1)));
  // In a target, y 0 maps to -1, the first row in memory; in the window the sign is turned and it
  // maps to +1, the top edge.
  impl_->gl.glUniform1f(impl_->uniform.toWindow, target == 0 ? 1.0f : 0.0f);
}

void CGlDevice::clear(float red, float green, float blue, float alpha) {
  if (!impl_) return;
  impl_->gl.glClearColor(red, green, blue, alpha);
  impl_->gl.glClear(GL_COLOR_BUFFER_BIT);
}

void CGlDevice::drawQuad(const GlQuad& quad) {
  if (impl_ && quad.image) impl_->draw(quad);
}

// Reads the framebuffer bound at the time; for a texture target the top row comes first. out needs
// room for width * height values.
void CGlDevice::readPixels(int width, int height, uint32_t* out) {
  if (!impl_ || !out || width <= 0 || height <= 0) return;
  // Targets hold the bytes in memory order already (see the shader).
  impl_->gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

void CGlDevice::present(unsigned texture, int width, int height) {
  if (!impl_ || !texture) return;
  // Asked on each call, so a resized window is filled from the next frame on.
  const Size window = drawableSize();
  bindTarget(0, window.width, window.height);
  clear(0, 0, 0, 1);
  GlQuad quad;
  const float w = static_cast<float>(window.width);
  const float h = static_cast<float>(window.height);
  const float xs[4] = {0, w, w, 0};
  const float ys[4] = {0, 0, h, h};
  const float us[4] = {0, 1, 1, 0};
  const float vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    quad.x[i] = xs[i];
    quad.y[i] = ys[i];
    quad.u[i] = us[i];
    quad.v[i] = vs[i];
  }
  quad.image = texture;
  quad.opaque = true;
  // At equal size each texel lands on one pixel, and nearest keeps it exact; only a scaled picture
  // is smoothed. width and height serve this choice alone.
  quad.linear = window.width != width || window.height != height;
  quad.blend = GlBlend::Off;
  impl_->draw(quad);
  // The window stays bound, and its back buffer is undefined after the swap, so drawing into a
  // texture again starts with bindTarget.
  SDL_GL_SwapWindow(impl_->window);
}

void CGlDevice::finish() {
  if (impl_) impl_->gl.glFinish();
}

// A driver may refuse an interval; the result is dropped, so the caller does not learn of it.
void CGlDevice::setSwapInterval(int interval) {
  if (impl_) (void)SDL_GL_SetSwapInterval(interval);
}

}  // namespace platform
