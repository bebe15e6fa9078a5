#include "UI/Sprite.h"

#include <algorithm>
#include <stdexcept>

#include "JsonUtil.h"
#include "UI/UiJson.h"

namespace engine {

Sprite::Sprite() = default;

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return s;
}

void Sprite::setBorder(Vector4 border) {
    border_ = {std::max(border.x, 0.0f), std::max(border.y, 0.0f), std::max(border.z, 0.0f), std::max(border.w, 0.0f)};
}

void Sprite::OnLoad(const runtime::Json& data, const AssetResolver& resolver) {
    if (const auto* ref = UiJson::Member(data, "texture")) {
        auto path = runtime::GetString(*ref, "$asset");
        if (!path) throw std::invalid_argument("field \"texture\": not an asset reference");
        auto asset = resolver ? resolver(*path) : nullptr;
        texture_ = std::dynamic_pointer_cast<Texture2D>(asset);
        if (!texture_) throw std::invalid_argument("field \"texture\": no texture at " + *path);
        rect_ = Rect(0.0f, 0.0f, static_cast<float>(texture_->width()), static_cast<float>(texture_->height()));
    }
    UiJson::Read(data, "rect", rect_);
    UiJson::Read(data, "pivot", pivot_);
    UiJson::Read(data, "pixelsPerUnit", pixelsPerUnit_);
    if (pixelsPerUnit_ <= 0.0f) pixelsPerUnit_ = 100.0f;
    if (const auto* b = UiJson::Member(data, "border")) {
        if (!b->is_array() || b->size() != 4)
            throw std::invalid_argument("field \"border\": not [left, bottom, right, top]");
        float v[4];
        for (std::size_t i = 0; i < 4; ++i) {
            if (!(*b)[i].is_number()) throw std::invalid_argument("field \"border\": not [left, bottom, right, top]");
            v[i] = (*b)[i].get<float>();
        }
        setBorder({v[0], v[1], v[2], v[3]});
    }
}

}  // namespace engine
