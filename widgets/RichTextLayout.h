#pragma once
// The rich-text layout without the engine's nodes: wraps items into lines of
// width viewWidth - 82 (text cut by a per-unit width estimate, moved back so
// no line starts with closing punctuation, other pieces never split), keeps
// the newest maxLines lines, and stacks them from the bottom with the newest
// line centred 35 above it. A host makes and measures the pieces; the view
// places the result.

#include <cstdint>
#include <string>
#include <vector>

class IRichLayoutHost {
public:
    enum ItemType : int32_t { kText = 0, kNewLine = 1, kImage = 2, kCustom = 3 };

    virtual ~IRichLayoutHost() = default;
    virtual int itemCount() const = 0;
    virtual int itemType(int item) const = 0;
    virtual const std::string& itemText(int item) const = 0;
    // A piece handle (>= 0), or -1 when nothing can be made.
    virtual int makeText(int item, const std::string& utf8) = 0;
    virtual int makeImage(int item) = 0;
    virtual int makeCustom(int item) = 0;
    virtual float pieceWidth(int handle) const = 0;
    virtual float pieceHeight(int handle) const = 0;
    // A measured piece that will not be placed.
    virtual void dropPiece(int handle) = 0;
};

class RichTextLayout {
public:
    static constexpr float kWrapMargin = 82.0f;
    static constexpr float kLeftMargin = 70.0f;
    static constexpr float kBottomCentre = 35.0f;
    static constexpr float kMinLineHeight = 50.0f;

    struct Placement {
        int handle;
        float x, y; // anchor (0, 0.5)
        int tag;
    };
    struct Result {
        std::vector<Placement> placed;
        std::vector<float> lineHeights; // oldest kept line first
        float totalHeight = 0;
        float innerWidth = 0, innerHeight = 0;
    };

    RichTextLayout(float viewWidth, float viewHeight, int maxLines = 200, int lineSpacing = 2);

    Result run(IRichLayoutHost& host);

    // Estimated width of one UTF-16 unit in the cut: 1.0 above code 128, else 0.54.
    static float unitEstimate(char16_t unit) { return unit > 128 ? 1.0f : 0.54f; }
    // Units that stay on the line when a fraction f of the text fits.
    static size_t cutIndex(const std::u16string& text, float fraction);

private:
    void addNewLine();
    void handleText(IRichLayoutHost& host, int item, const std::string& text);
    void place(IRichLayoutHost& host, int handle);

    float _viewWidth, _viewHeight;
    int _maxLines, _lineSpacing;
    float _spaceLeft = 0;
    std::vector<std::vector<int>> _lines;
};
