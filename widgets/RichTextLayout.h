#pragma once
// The rich-text layout without the engine's nodes: wraps items into lines of
// width viewWidth - 82 (text cut by a per-unit width estimate, moved back so
// no line starts with closing punctuation, other pieces never split), keeps
// the newest maxLines lines, and stacks them from the bottom with the newest
// line centred 35 above it. A host makes and measures the pieces; the view
// places the result. A text is measured once and cut by index, and labels
// are made only for the lines kept, so a run of any length costs time in
// proportion to its length.

#include <cstdint>
#include <string>
#include <vector>

// A text item as the layout cuts it: its UTF-16 units, the width a label of
// each tail of them measures, and the running sum of the cut's estimate.
struct MeasuredText {
    MeasuredText(std::u16string text, std::vector<float> tails);

    // Units that stay on the line when a fraction of the units from begin on fits.
    size_t cutIndex(size_t begin, float fraction) const;

    std::u16string units;
    std::vector<float> tailWidths; // [k]: a label of the units from k on; size units + 1
    std::vector<uint64_t> estimate; // [k]: the estimate of the units before k, in hundredths
};

class IRichLayoutHost {
public:
    enum ItemType : int32_t { kText = 0, kNewLine = 1, kImage = 2, kCustom = 3 };

    virtual ~IRichLayoutHost() = default;
    virtual int itemCount() const = 0;
    virtual int itemType(int item) const = 0;
    virtual const std::string& itemText(int item) const = 0;
    // The item's text measured as its labels would be; null when no label
    // can be made of it. Valid until the layout ends.
    virtual const MeasuredText* measureText(int item) = 0;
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

    // Estimated width of one UTF-16 unit in the cut, in hundredths: 1.0 above
    // code 128, else 0.54.
    static uint32_t unitEstimate(char16_t unit) { return unit > 128 ? 100u : 54u; }

private:
    // A node already made, or units [begin, end) of a text item, made into a
    // label only when its line is kept: of the item's own text when it fitted
    // whole where it began.
    struct Piece {
        int handle;
        int item;
        size_t begin, end;
        bool own;
    };

    void addNewLine();
    void handleText(int item, const MeasuredText& text);
    void place(IRichLayoutHost& host, int handle);
    int makePiece(IRichLayoutHost& host, const Piece& piece);

    float _viewWidth, _viewHeight;
    int _maxLines, _lineSpacing;
    float _spaceLeft = 0;
    std::vector<std::vector<Piece>> _lines;
    std::vector<const MeasuredText*> _texts; // by item, during a run
};
