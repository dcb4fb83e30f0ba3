/*
 * Builds and draws text labels. The factories check the font first and return an autoreleased
 * label, or null. Setters record the font, text, colours and box and raise two dirty flags.
 * updateContent turns that state into fonts, then into a layout, but only when the size,
 * transform, layout or a draw asks for it. A dirty font reopens the plain and outline fonts and
 * forces a new layout; a new layout also sets the node's content size. Font path lookups are
 * memoised process-wide until FileUtils reports a new lookup generation. A draw emits one triangle
 * batch per atlas page and layer: shadow first, then outline, then fill.
 */
#include "engine/2d/Label.h"

#include "engine/2d/FontBMFont.h"
#include "engine/2d/FontTTF.h"
#include "engine/base/StringUtils.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include <cmath>
#include <mutex>
#include <unordered_map>

namespace cocos2d {

namespace {

// Installed fonts tried, in order, when a system font name is not a file we
// ship. WenQuanYi Micro Hei comes first because it covers Latin as well as
// CJK; Droid Sans Fallback has no Latin letters or digits.
const char* const kFallbackFonts[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// Every label of a list row names the same font: the file system is asked
// once per name, again only after the search paths changed.
class FontLookups {
public:
    // Runs resolve with the mutex released, so slow file system queries do not block other
    // threads. Empty results are stored as well, so a missing font is not searched for again until
    // the generation changes.
    template <typename Resolve>
    std::string get(bool system, const std::string& name, Resolve resolve)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        const uint64_t generation = FileUtils::lookupGeneration();
        // _generation starts at the largest uint64 value, so the first call normally starts from
        // empty maps.
        if (generation != _generation) {
            _files.clear();
            _systemFonts.clear();
            _generation = generation;
        }
        // A reference to the member map stays usable after relocking. emplace keeps any entry
        // another thread stored in the meantime.
        auto& found = system ? _systemFonts : _files;
        auto known = found.find(name);
        if (known != found.end()) return known->second;
        lock.unlock();
        std::string path = resolve();
        lock.lock();
        // Kept only when the paths did not change while we looked.
        if (generation == FileUtils::lookupGeneration() && generation == _generation) found.emplace(name, path);
        return path;
    }

private:
    std::mutex _mutex;
    uint64_t _generation = ~uint64_t(0);
    std::unordered_map<std::string, std::string> _files, _systemFonts;
};

FontLookups& fontLookups()
{
    static FontLookups lookups;
    return lookups;
}

uint8_t scaleByte(uint8_t value, uint8_t factor)
{
    // Multiplies with rounding to the nearest value: 255 * 128 gives (32640 + 127) / 255 = 128,
    // and a factor of 255 leaves the value unchanged.
    return uint8_t((unsigned(value) * unsigned(factor) + 127u) / 255u);
}

// Takes ownership of label. On failure the label is deleted and null is returned; a null label
// also gives null.
Label* autoreleased(Label* label, bool ok)
{
    if (label && ok) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

} // namespace

// ------------------------------------------------------------------ creation

Label* Label::create()
{
    auto* label = new (std::nothrow) Label();
    return autoreleased(label, label && label->init());
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    auto* label = new (std::nothrow) Label(hAlignment, vAlignment);
    return autoreleased(label,
                        label && label->init() &&
                            label->initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment));
}

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth)
{
    auto* label = new (std::nothrow) Label(hAlignment);
    return autoreleased(label, label && label->init() && label->initWithTTF(ttfConfig, text, hAlignment, maxLineWidth));
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    auto* label = new (std::nothrow) Label(hAlignment, vAlignment);
    if (!label || !label->init()) return autoreleased(label, false);
    label->setSystemFontName(fontName);
    label->setSystemFontSize(fontSize);
    label->setDimensions(dimensions.width, dimensions.height);
    label->setString(text);
    // Success here only means a font file was found; the font is opened lazily on the first
    // update.
    return autoreleased(label, !label->_fontPath.empty());
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth)
{
    auto* label = new (std::nothrow) Label(hAlignment);
    // The bitmap font is loaded once up front so that a bad .fnt returns null before any text is
    // set.
    if (!label || !label->init() || !label->setBMFontFilePath(fntFile)) return autoreleased(label, false);
    label->setMaxLineWidth(float(maxLineWidth));
    label->setString(text);
    return autoreleased(label, true);
}

Label::Label(TextHAlignment hAlignment, TextVAlignment vAlignment) : _hAlignment(hAlignment), _vAlignment(vAlignment)
{
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _cascadeOpacityEnabled = true;
    _cascadeColorEnabled = true;
}

Label::~Label() = default;

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    // Carries over whatever outline the label already has, since a new label's _outlineSize is 0.
    TTFConfig config(fontFile, fontSize, _outlineSize);
    if (!setTTFConfig(config)) return false;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    setDimensions(dimensions.width, dimensions.height);
    setString(text);
    return true;
}

bool Label::initWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                        int maxLineWidth)
{
    if (!setTTFConfig(ttfConfig)) return false;
    _hAlignment = hAlignment;
    setMaxLineWidth(float(maxLineWidth));
    setString(text);
    return true;
}

// --------------------------------------------------------------------- fonts

bool Label::useTTFFile(const std::string& fullPath, float fontSize)
{
    // Opening the font here both checks the file and fills the FontTTF cache, so the later reopen
    // gets the same instance while that cache holds it.
    if (fullPath.empty() || !FontTTF::get(fullPath, fontSize)) return false;
    _fontPath = fullPath;
    _fontDirty = true;
    _layoutDirty = true;
    return true;
}

bool Label::setTTFConfig(const TTFConfig& ttfConfig)
{
    // An empty name resolves to an empty path, which useTTFFile rejects.
    std::string fullPath = fontFilePath(ttfConfig.fontFilePath);
    if (!useTTFFile(fullPath, ttfConfig.fontSize)) return false;
    _labelType = LabelType::TTF;
    _ttfConfig = ttfConfig;
    // An outlineSize of 0 keeps an outline already set through enableOutline.
    if (ttfConfig.outlineSize > 0) _outlineSize = ttfConfig.outlineSize;
    return true;
}

bool Label::setBMFontFilePath(const std::string& fntFile)
{
    if (!FontBMFont::get(fntFile)) return false;
    _labelType = LabelType::BMFONT;
    _bmFontFile = fntFile;
    _outlineSize = 0; // outlines are a TrueType effect
    _fontDirty = true;
    _layoutDirty = true;
    return true;
}

std::string Label::fontFilePath(const std::string& fontFile)
{
    if (fontFile.empty()) return std::string();
    return fontLookups().get(false, fontFile, [&] { return FileUtils::getInstance()->fullPathForFilename(fontFile); });
}

std::string Label::resolveSystemFont(const std::string& fontName)
{
    // Searches in order: a file of that name under the search paths, then the first fallback file
    // that exists, else an empty path. Each result is memoised under the name.
    return fontLookups().get(true, fontName, [&] {
        std::string named = fontFilePath(fontName);
        if (!named.empty()) return named;
        for (const char* path : kFallbackFonts) {
            if (FileUtils::getInstance()->isFileExist(path)) return std::string(path);
        }
        return std::string();
    });
}

void Label::setSystemFontName(const std::string& fontName)
{
    _systemFontName = fontName;
    _labelType = LabelType::SYSTEM_FONT;
    // The label becomes a system-font label even when nothing resolved; an empty _fontPath then
    // yields no font and an empty layout.
    _fontPath = resolveSystemFont(fontName);
    _fontDirty = true;
    _layoutDirty = true;
}

void Label::setSystemFontSize(float fontSize)
{
    if (_systemFontSize == fontSize) return;
    _systemFontSize = fontSize;
    // Only the font is marked dirty; updateFonts marks the layout dirty once the font is reopened.
    if (_labelType == LabelType::SYSTEM_FONT || _labelType == LabelType::NONE) _fontDirty = true;
}

void Label::reopenFonts()
{
    _font.reset();
    _outlineFont.reset();
    // A label made by create() with no font set takes a system font here. With no name, the
    // fallback list decides.
    if (_labelType == LabelType::NONE) setSystemFontName(_systemFontName);
    if (_labelType == LabelType::BMFONT) {
        _font = FontBMFont::get(_bmFontFile);
        return;
    }
    // Bitmap fonts returned above; TrueType labels use their config size, and system-font labels
    // their own size.
    float size = _labelType == LabelType::TTF ? _ttfConfig.fontSize : _systemFontSize;
    _font = FontTTF::get(_fontPath, size);
    // The outline font is a second FontTTF with its own atlas, opened only when the plain font
    // opened.
    if (_font && _outlineSize > 0) _outlineFont = FontTTF::get(_fontPath, size, _outlineSize);
}

// ---------------------------------------------------------------------- text

void Label::setString(const std::string& text)
{
    // Setting an empty string always marks the layout dirty; a repeated non-empty string does
    // nothing.
    if (text == _text && !_text.empty()) return;
    _text = text;
    _codepoints.clear();
    StringUtils::UTF8ToUTF32(text, _codepoints); // malformed tails are dropped
    _layoutDirty = true;
}

int Label::getStringNumLines() const
{
    // Forces fonts and layout to be current before counting.
    return getLayout().lineCount;
}

// ------------------------------------------------------------------- effects

void Label::setTextColor(const Color4B& color)
{
    _textColor = color;
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize)
{
    if (_labelType == LabelType::BMFONT) return;
    _outlineColor = outlineColor;
    // For example, enableOutline(red) on a label with no outline keeps the size at 0, so only the
    // colour is stored.
    int size = outlineSize > 0 ? outlineSize : _outlineSize;
    if (size != _outlineSize) {
        _outlineSize = size;
        _fontDirty = true;
        _layoutDirty = true;
    }
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius)
{
    _shadowEnabled = true;
    _shadowColor = shadowColor;
    _shadowOffset = offset;
}

void Label::disableEffect()
{
    _shadowEnabled = false;
    if (_outlineSize != 0) {
        _outlineSize = 0;
        _fontDirty = true;
        _layoutDirty = true;
    }
}

// -------------------------------------------------------------------- layout

void Label::setAdditionalKerning(float space)
{
    if (_additionalKerning == space) return;
    _additionalKerning = space;
    _layoutDirty = true;
}

void Label::setDimensions(float width, float height)
{
    // Negative sizes are clamped to 0, so a box of (-5, 10) is stored as (0, 10).
    Size dimensions(std::max(0.f, width), std::max(0.f, height));
    if (dimensions == _dimensions) return;
    _dimensions = dimensions;
    _layoutDirty = true;
}

void Label::setMaxLineWidth(float maxLineWidth)
{
    maxLineWidth = std::max(0.f, maxLineWidth);
    if (_maxLineWidth == maxLineWidth) return;
    _maxLineWidth = maxLineWidth;
    _layoutDirty = true;
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    setHorizontalAlignment(hAlignment);
    setVerticalAlignment(vAlignment);
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment)
{
    if (_hAlignment == hAlignment) return;
    _hAlignment = hAlignment;
    _layoutDirty = true;
}

void Label::setVerticalAlignment(TextVAlignment vAlignment)
{
    if (_vAlignment == vAlignment) return;
    _vAlignment = vAlignment;
    _layoutDirty = true;
}

void Label::setOverflow(Overflow overflow)
{
    if (_overflow == overflow) return;
    _overflow = overflow;
    _layoutDirty = true;
}

void Label::setLineHeight(float height)
{
    height = std::max(0.f, height);
    if (_lineHeight == height) return;
    _lineHeight = height;
    _layoutDirty = true;
}

float Label::getLineHeight() const
{
    if (_lineHeight > 0) return _lineHeight;
    // Without an explicit height, the fonts must be open to answer. The outline adds its width
    // above and below: a line height of 20 with outline 2 gives 24.
    const_cast<Label*>(this)->updateContent();
    return _font ? _font->lineHeight() + 2.f * float(_outlineFont ? _outlineSize : 0) : 0.f;
}

void Label::setLineSpacing(float spacing)
{
    if (_lineSpacing == spacing) return;
    _lineSpacing = spacing;
    _layoutDirty = true;
}

void Label::updateFonts()
{
    if (!_fontDirty) return;
    reopenFonts();
    // Any font reopen forces a fresh layout, since glyph metrics may differ.
    _fontDirty = false;
    _layoutDirty = true;
}

TextLayoutParams Label::layoutParams() const
{
    TextLayoutParams params;
    params.dimensions = _dimensions;
    params.maxLineWidth = _maxLineWidth;
    params.hAlign = _hAlignment;
    params.vAlign = _vAlignment;
    params.overflow = _overflow;
    params.lineHeight = _lineHeight;
    params.lineSpacing = _lineSpacing;
    params.additionalKerning = _additionalKerning;
    // A raw pointer, valid only as long as _outlineFont keeps the font alive.
    params.outlineFont = _outlineFont.get();
    // Stays 0 when an outline was requested but its font failed to open, so the layout adds no
    // room for it.
    params.outlineWidth = _outlineFont ? _outlineSize : 0;
    return params;
}

void Label::updateContent()
{
    updateFonts();
    if (!_layoutDirty) return;
    _layoutDirty = false;
    if (!_font) {
        _layout = TextLayoutResult();
        // With no font, the label still reports its box as its size.
        _layout.contentSize = _dimensions;
    } else {
        _layout = TextLayout::layout(_codepoints, *_font, layoutParams());
    }
    Node::setContentSize(_layout.contentSize);
}

std::vector<float> Label::tailWidths() const
{
    const_cast<Label*>(this)->updateFonts();
    // Returns size + 1 zeros, matching the shape of a normal result. Only fonts are refreshed; no
    // layout is run.
    if (!_font) return std::vector<float>(_codepoints.size() + 1, 0.f);
    return TextLayout::tailWidths(_codepoints, *_font, layoutParams());
}

const TextLayoutResult& Label::getLayout() const
{
    // Const getters cast away const only to refresh the cached fonts and layout.
    const_cast<Label*>(this)->updateContent();
    return _layout;
}

// ---------------------------------------------------------------------- node

const Size& Label::getContentSize() const
{
    const_cast<Label*>(this)->updateContent();
    return _contentSize;
}

Rect Label::getBoundingBox() const
{
    const_cast<Label*>(this)->updateContent();
    return Node::getBoundingBox();
}

// Without this refresh, the transform would use a stale content size.
const AffineTransform& Label::getNodeToParentTransform() const
{
    // The anchor is a fraction of the content size, which the layout sets.
    const_cast<Label*>(this)->updateContent();
    return Node::getNodeToParentTransform();
}

std::string Label::getDescription() const
{
    return StringUtils::format("<Label | Tag = %d, Label = '%s'>", _tag, _text.c_str());
}

void Label::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    // The anchor depends on the content size, so the layout must be current
    // before the transform is computed.
    updateContent();
    Node::visit(renderer, parentTransform, parentFlags);
}

void Label::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    updateContent();
    if (!renderer || _layout.glyphs.empty() || !_font) return;
    AffineTransform snapped = transform;
    // Snaps only a pure translation at unit scale: tx 10.4 becomes 10.
    if (snapped.b == 0 && snapped.c == 0 && snapped.a == 1 && snapped.d == 1) {
        // Unscaled text lands on whole pixels so glyphs stay crisp.
        snapped.tx = std::round(snapped.tx);
        snapped.ty = std::round(snapped.ty);
    }
    const uint8_t opacity = getDisplayedOpacity();
    if (_shadowEnabled) {
        // Shadow alpha follows the displayed opacity, but setColor does not tint its RGB.
        Color4B shadow(_shadowColor.r, _shadowColor.g, _shadowColor.b, scaleByte(_shadowColor.a, opacity));
        Vec2 offset(_shadowOffset.width, _shadowOffset.height);
        // Outlined text casts the shadow of its ring as well as of its fill.
        if (_outlineFont) drawLayer(renderer, snapped, true, shadow, offset);
        drawLayer(renderer, snapped, false, shadow, offset);
    }
    if (_outlineFont) {
        Color4B ring(_outlineColor.r, _outlineColor.g, _outlineColor.b, scaleByte(_outlineColor.a, opacity));
        drawLayer(renderer, snapped, true, ring, Vec2::ZERO);
    }
    const Color3B& tint = getDisplayedColor();
    // Fill RGB is tinted by the displayed colour: a text red of 255 under a tint of 128 gives 128.
    Color4B fill(scaleByte(_textColor.r, tint.r), scaleByte(_textColor.g, tint.g), scaleByte(_textColor.b, tint.b),
                 scaleByte(_textColor.a, opacity));
    drawLayer(renderer, snapped, false, fill, Vec2::ZERO);
}

void Label::drawLayer(Renderer* renderer, const AffineTransform& transform, bool outline, const Color4B& color,
                      const Vec2& offset)
{
    // Fully transparent layers issue no draw calls.
    if (color.a == 0) return;
    Font* font = outline ? _outlineFont.get() : _font.get();
    // Builds one batch per atlas page, reusing the member buffers. The cleared vectors keep their
    // capacity across frames.
    for (int page = 0; page < font->pageCount(); ++page) {
        _vertices.clear();
        _indices.clear();
        Texture2D* texture = nullptr;
        float texW = 1, texH = 1;
        for (const LaidGlyph& glyph : _layout.glyphs) {
            if (glyph.outline != outline || glyph.page != page) continue;
            // The texture is fetched on the page's first matching glyph, so pages without glyphs
            // are never touched. An invalid texture abandons the page.
            if (!texture) {
                texture = font->pageTexture(page);
                if (!texture || !texture->isValid()) break;
                texW = float(texture->getPixelsWide());
                texH = float(texture->getPixelsHigh());
            }
            const Rect& q = glyph.quad;
            float x0 = q.getMinX() + offset.x, x1 = q.getMaxX() + offset.x;
            float y0 = q.getMinY() + offset.y, y1 = q.getMaxY() + offset.y;
            // Source pixel rectangles are turned into 0..1 coordinates by the page's pixel size.
            float u0 = glyph.src.getMinX() / texW, u1 = glyph.src.getMaxX() / texW;
            float v0 = glyph.src.getMinY() / texH, v1 = glyph.src.getMaxY() / texH;
            int base = int(_vertices.size());
            // The quad's low y takes the source's high row v1, flipping the picture vertically
            // between atlas rows and label space.
            _vertices.push_back({transform.apply(Vec2(x0, y0)), color, {u0, v1}});
            _vertices.push_back({transform.apply(Vec2(x1, y0)), color, {u1, v1}});
            _vertices.push_back({transform.apply(Vec2(x0, y1)), color, {u0, v0}});
            _vertices.push_back({transform.apply(Vec2(x1, y1)), color, {u1, v0}});
            // Two triangles share the edge between corners 1 and 2.
            for (int index : {0, 1, 2, 2, 1, 3}) _indices.push_back(base + index);
        }
        if (texture && !_vertices.empty()) {
            // Blends with non-premultiplied alpha, since vertex colours and glyph alpha are not
            // premultiplied.
            renderer->drawTriangles(texture, _vertices.data(), int(_vertices.size()), _indices.data(),
                                    int(_indices.size()), BlendFunc::ALPHA_NON_PREMULTIPLIED);
        }
    }
}

} // namespace cocos2d
