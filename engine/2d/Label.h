#pragma once
// Text on screen, from a TrueType font (with outline, shadow, extra letter
// spacing, wrapping inside a box) or from an AngelCode bitmap font. The size
// a label reports is exactly the area its glyphs are drawn in, so rows and
// rich text can be laid out from it. Layout runs lazily: only when the text,
// the font or the box changed since the last time the size was needed.
// Opacity and colour cascade into a label; setColor tints on top of the text
// colour.

#include "engine/2d/Node.h"
#include "engine/2d/TextLayout.h"

#include <memory>
#include <string>
#include <vector>

namespace cocos2d {

class Font;
class Renderer;

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
    int outlineSize = 0;

    TTFConfig(const std::string& filePath = "", float size = 12, int outline = 0)
        : fontFilePath(filePath), fontSize(size), outlineSize(outline)
    {
    }
};

class Label : public Node {
public:
    using Overflow = LabelOverflow;
    enum class LabelType { TTF, BMFONT, SYSTEM_FONT, NONE };

    static Label* create();
    // Null when the font file cannot be found or opened.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    // Uses the named font when a file of that name is found, otherwise the
    // first installed fallback font; null when there is none.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // Null when the .fnt is missing or malformed or its page picture is missing.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);

    // Usable at once as a system-font label; derived labels call an init.
    explicit Label(TextHAlignment hAlignment = TextHAlignment::LEFT, TextVAlignment vAlignment = TextVAlignment::TOP);
    ~Label() override;

    virtual bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                             const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                             TextVAlignment vAlignment = TextVAlignment::TOP);
    virtual bool initWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                             TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);

    // --- fonts -----------------------------------------------------------
    virtual bool setTTFConfig(const TTFConfig& ttfConfig);
    virtual const TTFConfig& getTTFConfig() const { return _ttfConfig; }
    virtual bool setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return _bmFontFile; }
    virtual void setSystemFontName(const std::string& fontName);
    virtual const std::string& getSystemFontName() const { return _systemFontName; }
    virtual void setSystemFontSize(float fontSize);
    virtual float getSystemFontSize() const { return _systemFontSize; }
    LabelType getLabelType() const { return _labelType; }
    // Full path of the font file a system-font name resolves to ("" if none).
    static std::string resolveSystemFont(const std::string& fontName);
    // Full path of a font file under the search paths ("" if none).
    static std::string fontFilePath(const std::string& fontFile);

    // --- text ------------------------------------------------------------
    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return _text; }
    int getStringNumLines() const;
    int getStringLength() const { return int(_codepoints.size()); }

    // --- colour and effects ----------------------------------------------
    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // TrueType labels only. A size of 0 or less keeps the current size, so
    // with no outline yet it only records the colour.
    virtual void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    // The whole text again under itself, moved by offset; blur is not drawn.
    virtual void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                              int blurRadius = 0);
    virtual void disableEffect();
    bool isShadowEnabled() const { return _shadowEnabled; }
    int getOutlineSize() const { return _outlineSize; }

    // --- layout ----------------------------------------------------------
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    float getWidth() const { return _dimensions.width; }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    float getHeight() const { return _dimensions.height; }
    // Wrap width used when the box has no width; 0 = no wrapping.
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setAlignment(TextHAlignment hAlignment) { setHorizontalAlignment(hAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextHAlignment getTextAlignment() const { return _hAlignment; }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    void setOverflow(Overflow overflow);
    Overflow getOverflow() const { return _overflow; }
    // 0 = the font's own line height.
    void setLineHeight(float height);
    float getLineHeight() const;
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return _lineSpacing; }

    // --- node ------------------------------------------------------------
    const Size& getContentSize() const override;
    Rect getBoundingBox() const override;
    const AffineTransform& getNodeToParentTransform() const override;
    std::string getDescription() const override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

    // The glyph quads of the current layout (label space), for tests and tools.
    const TextLayoutResult& getLayout() const;
    // For a label with no box and no wrap width: the width it would report
    // for each tail of its text, [k] from code point k on (size + 1 values),
    // without laying the text out.
    std::vector<float> tailWidths() const;

protected:
    void markLayoutDirty() { _layoutDirty = true; }
    // Reopens the fonts and re-runs the layout when something changed.
    void updateContent();

private:
    bool useTTFFile(const std::string& fullPath, float fontSize);
    void reopenFonts();
    void updateFonts();
    TextLayoutParams layoutParams() const;
    void drawLayer(Renderer* renderer, const AffineTransform& transform, bool outline, const Color4B& color,
                   const Vec2& offset);

    LabelType _labelType = LabelType::NONE;
    TTFConfig _ttfConfig;
    std::string _fontPath; // the TrueType file in use
    std::string _systemFontName;
    float _systemFontSize = 12;
    std::string _bmFontFile;

    std::string _text;
    std::u32string _codepoints;

    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor = Color4B::WHITE;
    int _outlineSize = 0;
    bool _shadowEnabled = false;
    Color4B _shadowColor = Color4B::BLACK;
    Size _shadowOffset{2, -2};

    TextHAlignment _hAlignment;
    TextVAlignment _vAlignment;
    Size _dimensions;
    float _maxLineWidth = 0;
    Overflow _overflow = Overflow::NONE;
    float _lineHeight = 0;
    float _lineSpacing = 0;
    float _additionalKerning = 0;

    std::shared_ptr<Font> _font;
    std::shared_ptr<Font> _outlineFont;
    bool _fontDirty = true;
    bool _layoutDirty = true;
    TextLayoutResult _layout;
    std::vector<V2F_C4B_T2F> _vertices;
    std::vector<int> _indices;
};

} // namespace cocos2d
