#pragma once
// The rich-text view's side of a layout: it makes the engine nodes of one
// layout (labels, images, custom nodes) and keeps them by handle until placed.

#include "widgets/RichTextLayout.h"
#include "widgets/RichTextUI.h"

#include "engine/base/Vector.h"

#include <map>
#include <string>

namespace cocos2d {
namespace ui {

// A friend of the view: it reads its items and takes back its label cache.
class RichTextUILayoutHost : public IRichLayoutHost {
    using LabelKey = RichTextUI::LabelKey;

public:
    explicit RichTextUILayoutHost(RichTextUI* view) : _view(view) {}

    int itemCount() const override;
    int itemType(int i) const override;
    const std::string& itemText(int i) const override;
    const MeasuredText* measureText(int i) override;
    int makeText(int i, const std::string& utf8) override;
    int makeImage(int i) override;
    int makeCustom(int i) override;
    float pieceWidth(int h) const override;
    float pieceHeight(int h) const override;
    // Nothing to drop: a piece not placed goes with the host.
    void dropPiece(int) override {}

    Node* piece(int h) const;
    // The plain labels this layout used, for the next one.
    std::multimap<LabelKey, Node*> takeLabels();

private:
    int add(Node* node);

    RichTextUI* _view;
    Vector<Node*> _pieces;
    std::multimap<LabelKey, Node*> _made; // retained
};

} // namespace ui
} // namespace cocos2d
