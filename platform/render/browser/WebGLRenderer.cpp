/*
 * Draws the engine's frames with WebGL 2 on a page canvas and passes the page's pointer and key
 * events to the world. Draw calls between BeginFrame and EndFrame are recorded as vertices,
 * indices and commands; EndFrame compares the recording with the frame last shown and presents it
 * only if something differs. Presenting uploads changed textures first, then draws neighbouring
 * commands that share a texture together. Input takes the other direction: page listeners fill a
 * JavaScript queue, which the Poll stage empties in batches. GL copies of textures hold a weak
 * link to the renderer, because the textures can outlive it.
 */
#include "platform/render/browser/WebGLRenderer.h"

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

// clang-format off
// Draws a run of white text with the shipped font into a canvas of its own and copies it into the
// bound GL texture. Writes the picture's width and height to `size`.
EM_JS(void, cueplay_text_upload, (const char* text, int style, int pixelSize, int* size), {
    const c = Module.cueplayTextCanvas || (Module.cueplayTextCanvas = document.createElement("canvas"));
    // Kept in memory, not on the GPU: its pixels go straight to WebGL, which needs no read-back then.
    const g = c.getContext("2d", { willReadFrequently: true });
    const font = ((style & 2) ? "italic " : "") + ((style & 1) ? "bold " : "") + pixelSize + 'px "CueplaySans"';
    const s = UTF8ToString(text);
    g.font = font;
    const m = g.measureText(s);
    const ascent = Math.ceil(m.fontBoundingBoxAscent);
    const w = Math.max(1, Math.ceil(m.width));
    const h = Math.max(1, ascent + Math.ceil(m.fontBoundingBoxDescent));
    c.width = w;
    c.height = h;
    g.font = font;
    g.textBaseline = "alphabetic";
    g.fillStyle = "#ffffff";
    g.clearRect(0, 0, w, h);
    g.fillText(s, 0, ascent);
    GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, c);
    HEAP32[(size >> 2) + 0] = w;
    HEAP32[(size >> 2) + 1] = h;
});

// Copies the current picture of a page element registered by a media backend (a video element)
// into the bound GL texture. False when the element has no picture yet.
EM_JS(int, cueplay_external_upload, (int source), {
    const sources = Module.cueplayPictureSources;
    const element = sources && sources.get(source);
    if (!element || element.readyState < 2 || !element.videoWidth) return 0;
    GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, element);
    return 1;
});

// Follows the canvas's size on the page: the drawing buffer is its displayed size in device
// pixels. Writes the buffer's width and height to `size`.
EM_JS(void, cueplay_canvas_fit, (const char* selector, int* size), {
    const c = document.querySelector(UTF8ToString(selector));
    if (!c) return;
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(c.clientWidth * ratio));
    const h = Math.max(1, Math.round(c.clientHeight * ratio));
    if (c.width !== w) c.width = w;
    if (c.height !== h) c.height = h;
    HEAP32[(size >> 2) + 0] = c.width;
    HEAP32[(size >> 2) + 1] = c.height;
});

// Listens to the canvas's pointer and the page's keys. Events wait in a queue until the Poll
// stage takes them: [kind, finger, x, y] with x, y in drawing-buffer pixels, y down.
EM_JS(void, cueplay_input_listen, (const char* selector), {
    const c = document.querySelector(UTF8ToString(selector));
    const q = Module.cueplayInput = { events: [], texts: [], typing: false };
    const at = (e) => {
        const r = c.getBoundingClientRect();
        return [(e.clientX - r.left) * c.width / Math.max(1, r.width),
                (e.clientY - r.top) * c.height / Math.max(1, r.height)];
    };
    const fingers = new Map();
    const finger = (id) => {
        if (fingers.has(id)) return fingers.get(id);
        let n = 0;
        while ([...fingers.values()].includes(n)) n++;
        fingers.set(id, n);
        return n;
    };
    c.style.touchAction = "none";
    c.addEventListener("pointermove", (e) => {
        const [x, y] = at(e);
        if (e.pointerType === "touch") q.events.push([5, finger(e.pointerId), x, y]);
        if (e.isPrimary) q.events.push([1, 0, x, y]);
    });
    c.addEventListener("pointerdown", (e) => {
        if (e.pointerType === "mouse" && e.button !== 0) return;
        c.setPointerCapture(e.pointerId);
        const [x, y] = at(e);
        if (e.pointerType === "touch") q.events.push([4, finger(e.pointerId), x, y]);
        if (e.isPrimary) q.events.push([2, 0, x, y]);
        e.preventDefault();
    });
    const up = (kind) => (e) => {
        if (e.pointerType === "mouse" && e.button !== 0) return;
        const [x, y] = at(e);
        if (e.pointerType === "touch") {
            // The number is looked up before the id is forgotten, so the lift carries the same
            // finger number as the touch it ends. Deleting the id frees that number: with fingers
            // 0 and 1 down, lifting 0 makes the next new touch 0 again.
            q.events.push([kind, finger(e.pointerId), x, y]);
            fingers.delete(e.pointerId);
        }
        if (e.isPrimary) q.events.push([3, 0, x, y]);
    };
    c.addEventListener("pointerup", up(6));
    c.addEventListener("pointercancel", up(7));
    const keys = { Backspace: 1, Delete: 2, ArrowLeft: 3, ArrowRight: 4, Home: 5, End: 6, Enter: 7, Tab: 8 };
    window.addEventListener("keydown", (e) => {
        if (e.key === "Escape") {
            // Escape is queued whether or not text entry is on, and a held key counts once.
            if (!e.repeat) q.events.push([8, 0, 0, 0]);
            return;
        }
        if (!q.typing) return;
        if (keys[e.key]) {
            // The key travels as its number from the table above, which Poll uses as an index into
            // its own KEYS array; the two must keep the same order. Cancelling the default stops
            // Tab from moving the page's focus while typing.
            q.events.push([9, keys[e.key], 0, 0]);
            e.preventDefault();
        } else if (e.key.length >= 1 && [...e.key].length === 1 && !e.ctrlKey && !e.metaKey && !e.altKey) {
            // Spreading the string counts code points, so a character made of two UTF-16 units
            // still passes while named keys such as "Shift" do not. Combinations with Ctrl, Meta
            // or Alt stay with the browser.
            q.texts.push(e.key);
            // Events hold numbers only, so the character waits in `texts` and the event carries
            // its index.
            q.events.push([10, q.texts.length - 1, 0, 0]);
            e.preventDefault();
        }
    });
});

// Moves up to `capacity` events from the front of the queue to `out`, which needs room for four
// doubles per event, and returns how many were moved. The shift by 3 turns a byte address into an
// index of 8-byte doubles. Texts stay behind, since the events just taken still refer to them by
// index.
EM_JS(int, cueplay_input_take, (double* out, int capacity), {
    const q = Module.cueplayInput;
    if (!q) return 0;
    const n = Math.min(capacity, q.events.length);
    for (let i = 0; i < n; i++)
        for (let k = 0; k < 4; k++) HEAPF64[(out >> 3) + i * 4 + k] = q.events[i][k];
    q.events.splice(0, n);
    return n;
});

// Returns a null-terminated UTF-8 copy on the C heap, which the caller must free. An index with no
// text gives an empty string.
EM_JS(char*, cueplay_input_text, (int index), {
    const q = Module.cueplayInput;
    const text = (q && q.texts[index]) || "";
    const size = lengthBytesUTF8(text) + 1;
    const p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});

// Turns the queuing of editing keys and characters on or off. The stored texts are dropped only
// when no text event (kind 10) is waiting, because such an event would otherwise point at a
// missing entry.
EM_JS(void, cueplay_input_typing, (int on), {
    const q = Module.cueplayInput;
    if (!q) return;
    q.typing = !!on;
    if (!q.events.some((e) => e[0] === 10)) q.texts = [];
});
// clang-format on

namespace cueplay::render {
namespace {

// Maps pixels with y up to clip space: in a viewport 800 wide, x 200 becomes 200 / 800 * 2 - 1 =
// -0.5. GL's y also points up, so no flip is needed. The version directive has to open the string,
// with no line break before it.
const char* VERTEX_SHADER = R"(#version 300 es
uniform vec2 u_viewport;
in vec2 a_position;
in vec2 a_uv;
in vec4 a_color;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Multiplying by the vertex colour serves all draws with one program: a white texel gives the
// plain colour, and white text takes on its tint.
const char* FRAGMENT_SHADER = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() {
    fragColor = texture(u_texture, v_uv) * v_color;
}
)";

// A texture's GL copy. Textures belong to bundles and players and may outlive the renderer, so the
// copy frees itself only while the renderer that made it is alive.
struct GpuTexture {
    GLuint texture = 0;
    int width = 0;
    int height = 0;
    // Expires when the renderer drops its `_alive` token; from then on the GL name must not be
    // used, as its context is going away.
    std::weak_ptr<int> owner;
    ~GpuTexture() {
        if (texture && !owner.expired())
            glDeleteTextures(1, &texture);
    }
};

// Returns 0 with the compiler's log in `error` on failure, after deleting the shader object. The
// log is cut to fit the 512-byte buffer.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Leaves the new texture bound, which callers rely on when they upload straight afterwards. The
// minifying filter must be set because GL's default expects mipmaps, and none are made here.
// Clamping stops linear filtering from blending in the opposite edge.
GLuint NewTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

}  // namespace

WebGLRenderer::WebGLRenderer(std::shared_ptr<FontLibrary> fonts) : Renderer(std::move(fonts)) {}

// Returns null with `error` set if the context, the shaders or the program cannot be made. The
// half-built renderer is then destroyed by its unique_ptr.
std::unique_ptr<WebGLRenderer> WebGLRenderer::Create(const std::string& canvasSelector, std::string& error,
                                                     std::shared_ptr<FontLibrary> fonts) {
    std::unique_ptr<WebGLRenderer> r(new WebGLRenderer(std::move(fonts)));
    r->_selector = canvasSelector;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // Without alpha in the drawing buffer the canvas is opaque, so the page behind it does not
    // show through.
    attributes.alpha = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(canvasSelector.c_str(), &attributes);
    // Valid handles are positive; failures come back as zero or a negative result code, which goes
    // into the message.
    if (context <= 0) {
        error = "this browser offers no WebGL 2 on " + canvasSelector + " (error " + std::to_string(context) +
                ")";
        return nullptr;
    }
    // Stored before Setup, so the destructor also releases the context when Setup fails.
    r->_context = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    if (!r->Setup(error))
        return nullptr;
    return r;
}

// Builds the GL state that Present relies on; the context must already be current.
bool WebGLRenderer::Setup(std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, VERTEX_SHADER, error);
    // Skipped when the vertex shader failed, so its message stays in `error`.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER, error) : 0;
    if (!vs || !fs)
        return false;
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    // Locations take effect at link time, so they are bound before it. The numbers match the
    // attribute pointers set up below.
    glBindAttribLocation(_program, 0, "a_position");
    glBindAttribLocation(_program, 1, "a_uv");
    glBindAttribLocation(_program, 2, "a_color");
    glLinkProgram(_program);
    // GL only marks attached shaders for deletion, so the program keeps them as long as it needs
    // them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &linked);
    if (!linked) {
        error = "the drawing program does not link";
        return false;
    }
    glUseProgram(_program);
    _viewportLocation = glGetUniformLocation(_program, "u_viewport");
    glUniform1i(glGetUniformLocation(_program, "u_texture"), 0);

    glGenVertexArrays(1, &_vertexArray);
    glBindVertexArray(_vertexArray);
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    // The vertex array object remembers this index buffer binding, so binding the object in
    // Present brings it back. The array buffer binding is not part of it and simply stays in
    // place.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    // Eight floats make 32 bytes per vertex: position at byte 0, texture coordinates at 8, colour
    // at 16. Record must write them in this order.
    constexpr GLsizei STRIDE = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<void*>(4 * sizeof(float)));

    // Flat colour is the white texture tinted.
    _white = NewTexture();
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    // Straight alpha throughout, as the textures keep it.
    glEnable(GL_BLEND);
    // Colour is weighted by source alpha, so white at alpha 0.5 over black gives mid grey. Alpha
    // has its own factors and adds up as coverage: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Measured here so that OutputSize is usable before the first Poll.
    int size[2] = {0, 0};
    cueplay_canvas_fit(_selector.c_str(), size);
    _size = {size[0], size[1]};
    return true;
}

// The order matters: the Poll stage goes first, so it cannot call a dead renderer, and text
// textures are deleted while the context still exists. Dropping `_alive` then tells surviving
// GpuTexture copies to leave GL alone, and the context goes last.
WebGLRenderer::~WebGLRenderer() {
    Detach();
    for (auto& [key, entry] : _textCache)
        glDeleteTextures(1, &entry.texture);
    _alive.reset();
    if (_context > 0)
        emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(_context));
}

// Detaching first means a repeated call does not leave two Poll stages behind. The screen size is
// set at once, so the world has it before its first Poll.
void WebGLRenderer::Attach(engine::World& world) {
    Detach();
    _world = &world;
    cueplay_input_listen(_selector.c_str());
    _pollStage = world.AddStage(engine::FrameStage::Poll, [this] { Poll(*_world); });
    world.Screen().width = _size.x;
    world.Screen().height = _size.y;
}

// The stage is removed only if the remembered world is still the current one; the pointer is
// compared before it is followed. Clearing both members makes a second call do nothing.
void WebGLRenderer::Detach() {
    if (_world && _pollStage && engine::World::Current() == _world)
        _world->RemoveStage(_pollStage);
    _pollStage = 0;
    _world = nullptr;
}

engine::Vec2Int WebGLRenderer::OutputSize() const {
    return _size;
}

// The canvas is fitted first, because queued positions are flipped with the new height and the
// world should see the size that this frame is drawn at.
void WebGLRenderer::Poll(engine::World& world) {
    int size[2] = {0, 0};
    cueplay_canvas_fit(_selector.c_str(), size);
    _size = {size[0], size[1]};
    world.Screen().width = _size.x;
    world.Screen().height = _size.y;
    cueplay_input_typing(IsTextInputActive() ? 1 : 0);
    auto& input = world.InputData();
    float h = static_cast<float>(_size.y);
    // Room for 64 events of four numbers. The loop runs until a batch comes back empty: 150
    // waiting events arrive as 64, 64 and 22.
    double events[64 * 4];
    int n = 0;
    while ((n = cueplay_input_take(events, 64)) > 0) {
        for (int i = 0; i < n; ++i) {
            const double* e = events + i * 4;
            // The second number depends on the kind: a finger for touches, a key number for kind
            // 9, a text index for kind 10.
            int finger = static_cast<int>(e[1]);
            // The page counts y downwards and the engine upwards: in a buffer 600 high, y 100
            // becomes 500.
            engine::Vec2 at{static_cast<float>(e[2]), h - static_cast<float>(e[3])};
            switch (static_cast<int>(e[0])) {
                case 1:
                    input.PointerMoved(at);
                    break;
                case 2:
                    input.PrimaryDown(at);
                    break;
                case 3:
                    input.PrimaryUp(at);
                    break;
                case 4:
                    input.TouchDown(finger, at);
                    break;
                case 5:
                    input.TouchMoved(finger, at);
                    break;
                case 6:
                case 7:
                    // Kind 7 is a cancelled touch, reported through the last argument.
                    input.TouchUp(finger, at, e[0] == 7);
                    break;
                case 8:
                    input.EscapePressed();
                    break;
                case 9: {
                    // Indexed by the key numbers of the page's keydown listener, where Enter is 7
                    // and so arrives as Submit. Number 0 stands for no key and is kept out by the
                    // range check.
                    static constexpr EditKey KEYS[] = {EditKey::None, EditKey::Backspace, EditKey::Delete,
                                                       EditKey::Left, EditKey::Right,     EditKey::Home,
                                                       EditKey::End,  EditKey::Submit,    EditKey::Tab};
                    if (finger > 0 && finger < 9)
                        _keyboard.Press(KEYS[finger]);
                    break;
                }
                case 10: {
                    char* text = cueplay_input_text(finger);
                    _keyboard.Type(text ? text : "");
                    // The string was allocated for this call by the JavaScript side.
                    std::free(text);
                    break;
                }
                default:
                    break;
            }
        }
    }
    // The queue is empty now, so this call can drop the stored texts. It also passes on the state
    // of text entry in case it changed during the loop.
    cueplay_input_typing(IsTextInputActive() ? 1 : 0);
}

void WebGLRenderer::BeginFrame(engine::Color clear) {
    ++_frame;
    _triangles = 0;
    _textRuns = 0;
    _recording.Clear();
    // Clear colour and size belong to the recording, so a change in either makes EndFrame draw
    // again even if the geometry is the same.
    _recording.clear = clear;
    _recording.size = _size;
}

// Cheap fields come first, and the comparison stops at the first difference, so the long vertex
// list is reached only when the rest agrees. Coordinates must match exactly.
bool WebGLRenderer::Frame::SameAs(const Frame& other) const {
    return size == other.size && clear == other.clear && commands == other.commands &&
           indices == other.indices && vertices == other.vertices;
}

// Returns the GL name of the texture's copy, or 0 when there is nothing to draw yet. A cached copy
// is reused only if it carries this renderer's own token; otherwise a new one replaces it, with a
// revision set to force an upload.
unsigned WebGLRenderer::Upload(const Texture& texture) {
    if (texture.Width() <= 0 || texture.Height() <= 0)
        return 0;
    auto* gpu = static_cast<GpuTexture*>(texture.backendCache.get());
    bool ours = gpu && !gpu->owner.expired() && gpu->owner.lock() == _alive;
    if (!ours) {
        auto made = std::make_shared<GpuTexture>();
        made->texture = NewTexture();
        made->owner = _alive;
        // The plain pointer stays good after the move below, because the texture's cache then owns
        // the object.
        gpu = made.get();
        texture.backendCache = std::move(made);
        texture.backendRevision = ~0ull;
    }
    if (texture.backendRevision != texture.Revision()) {
        glBindTexture(GL_TEXTURE_2D, gpu->texture);
        // When the source has no picture, the early return leaves `backendRevision` as it was, so
        // the next call tries the upload again.
        if (texture.ExternalSource() != 0) {
            // Until the element has a picture the texture stays as it was (empty at first).
            if (!cueplay_external_upload(texture.ExternalSource()))
                return gpu->width > 0 ? gpu->texture : 0;
        } else {
            // Storage is specified anew with each upload, so a resized texture needs no separate
            // case.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.Width(), texture.Height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, texture.Data());
        }
        gpu->width = texture.Width();
        gpu->height = texture.Height();
        texture.backendRevision = texture.Revision();
    }
    return gpu->texture;
}

// Appends one draw to the frame without drawing it. A command refers either to a Texture, resolved
// to a GL name when presented, or directly to a GL name for flat colour and text.
void WebGLRenderer::Record(const Texture* texture, unsigned glTexture, std::span<const Vertex> vertices,
                           std::span<const int> indices) {
    Command command;
    command.texture = texture;
    command.revision = texture ? texture->Revision() : 0;
    command.glTexture = texture ? 0 : glTexture;
    command.firstIndex = _recording.indices.size();
    command.indexCount = indices.size();
    // Indices arrive relative to their own vertices and are shifted to the shared list. With 32
    // floats stored, `base` is 4, so 0, 1, 2 become 4, 5, 6.
    auto base = static_cast<unsigned>(_recording.vertices.size() / 8);
    for (const Vertex& v : vertices) {
        _recording.vertices.insert(_recording.vertices.end(), {v.position.x, v.position.y, v.uv.x, v.uv.y,
                                                               v.color.r, v.color.g, v.color.b, v.color.a});
    }
    for (int i : indices)
        _recording.indices.push_back(base + static_cast<unsigned>(i));
    _recording.commands.push_back(command);
    _triangles += static_cast<int>(indices.size() / 3);
}

// Replays the recording on the canvas in the order it was made, so later draws cover earlier ones.
void WebGLRenderer::Present() {
    emscripten_webgl_make_context_current(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(_context));
    glViewport(0, 0, _size.x, _size.y);
    glUseProgram(_program);
    glBindVertexArray(_vertexArray);
    glUniform2f(_viewportLocation, static_cast<float>(_size.x), static_cast<float>(_size.y));
    const engine::Color& clear = _recording.clear;
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    // Textures first: an upload binds, and the draws below must not be split by it.
    std::vector<unsigned> textures(_recording.commands.size(), 0);
    for (size_t i = 0; i < _recording.commands.size(); ++i) {
        const Command& c = _recording.commands[i];
        textures[i] = c.texture ? Upload(*c.texture) : c.glTexture;
    }
    // Both buffers are filled once with the whole frame; the draws below only pick ranges from
    // them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_recording.vertices.size() * sizeof(float)),
                 _recording.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(_recording.indices.size() * sizeof(unsigned)),
                 _recording.indices.data(), GL_STREAM_DRAW);
    // One draw per run of commands on the same texture; a texture with no picture yet is skipped.
    size_t i = 0;
    while (i < _recording.commands.size()) {
        // Only neighbours are merged, which keeps the drawing order. Textures 5, 5, 7, 5 give
        // three draws, not two.
        size_t j = i + 1;
        while (j < _recording.commands.size() && textures[j] == textures[i])
            ++j;
        if (textures[i]) {
            size_t first = _recording.commands[i].firstIndex;
            // Record stores indices back to back, so a run reaches from its first command's start
            // to its last command's end.
            size_t last = _recording.commands[j - 1].firstIndex + _recording.commands[j - 1].indexCount;
            glBindTexture(GL_TEXTURE_2D, textures[i]);
            // With an index buffer bound, the last argument is a byte offset: a start at index 6
            // is byte 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(last - first), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(first * sizeof(unsigned)));
        }
        i = j;
    }
}

void WebGLRenderer::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                  std::span<const int> indices) {
    if (vertices.empty() || indices.empty())
        return;
    // A null texture passes this test and is drawn with the white one; a texture without a size is
    // skipped.
    if (texture && (texture->Width() <= 0 || texture->Height() <= 0))
        return;
    Record(texture, _white, vertices, indices);
}

void WebGLRenderer::DrawText(const TextDraw& text) {
    if (text.text.empty() || text.pixelSize <= 0 || !_fonts->IsAvailable())
        return;
    _keyScratch.clear();
    // Style digit, size, bar, text: style 1 at size 16 with "Hi" gives "116|Hi". The bar separates
    // size from text, so size 1 with "6x" cannot collide with size 16 with "x".
    _keyScratch += static_cast<char>('0' + static_cast<int>(text.style));
    _keyScratch += std::to_string(text.pixelSize);
    _keyScratch += '|';
    _keyScratch.append(text.text);
    auto it = _textCache.find(_keyScratch);
    if (it == _textCache.end()) {
        TextEntry entry;
        // The new texture is still bound when the text is uploaded, and that upload writes to
        // whatever is bound.
        entry.texture = NewTexture();
        std::string utf8(text.text);
        int size[2] = {0, 0};
        cueplay_text_upload(utf8.c_str(), static_cast<int>(text.style), text.pixelSize, size);
        entry.width = size[0];
        entry.height = size[1];
        it = _textCache.emplace(_keyScratch, entry).first;
    }
    TextEntry& entry = it->second;
    // Refreshed on each use, cached or new; EndFrame's clean-up goes by this number.
    entry.lastFrame = _frame;
    // The picture hangs from its top-left corner, turned about it counter-clockwise (y up).
    engine::Vec2 origin{std::round(text.topLeft.x), std::round(text.topLeft.y)};
    float radians = text.rotation * 3.14159265358979323846f / 180.0f;
    // At rotation 0 these are (width, 0) and (0, -height). At 90 degrees they become (0, width)
    // and (height, 0), up to rounding, so the text runs upwards.
    engine::Vec2 across{std::cos(radians) * static_cast<float>(entry.width),
                        std::sin(radians) * static_cast<float>(entry.width)};
    engine::Vec2 down{std::sin(radians) * static_cast<float>(entry.height),
                      -std::cos(radians) * static_cast<float>(entry.height)};
    const engine::Color& c = text.color;
    // The picture's top row is at v 0, so the two corners moved by `down` take v 1.
    Vertex quad[4] = {{origin + down, {0, 1}, c},
                      {origin, {0, 0}, c},
                      {origin + across, {1, 0}, c},
                      {origin + across + down, {1, 1}, c}};
    static constexpr int INDICES[6] = {0, 1, 2, 0, 2, 3};
    Record(nullptr, entry.texture, quad, INDICES);
    // Record counted the quad's two triangles; they are taken off again because text is counted in
    // runs.
    _triangles -= 2;
    ++_textRuns;
}

void WebGLRenderer::EndFrame() {
    // The same picture as on the canvas: nothing to draw. (Text textures of the frame are alive:
    // they were looked up while recording.)
    if (_shownValid && _recording.SameAs(_shown)) {
        ++_framesSkipped;
    } else {
        Present();
        // The drawn frame becomes the one to compare with, and BeginFrame clears and refills the
        // other, so the lists are not copied.
        std::swap(_recording, _shown);
        _shownValid = true;
        ++_framesDrawn;
    }
    if (!_screenshotPath.empty()) {
        // The page's own tools (the browser's screenshot) see the canvas; there is no file system
        // of the learner's to write a picture to.
        _screenshotError = "screenshots of the browser build are taken by the browser";
        // Clearing the path answers each request once, with the error in place of a picture.
        _screenshotPath.clear();
        _screenshotDone = true;
    }
    // Text drawn in no recent frame is dropped, so a label that changes every frame (a clock)
    // does not pile up textures.
    if (_frame % 60 == 0) {
        for (auto it = _textCache.begin(); it != _textCache.end();) {
            // Checked every 60 frames: text last drawn in frame 100 is 80 frames old at 180 and
            // stays, then 140 old at 240 and goes.
            if (_frame - it->second.lastFrame > 120) {
                // The frame on the canvas no longer uses it (it would have been looked up), so a
                // later comparison cannot match a deleted texture's number reused.
                glDeleteTextures(1, &it->second.texture);
                // Erasing returns the next entry, so the loop moves on here without an increment.
                it = _textCache.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace cueplay::render
