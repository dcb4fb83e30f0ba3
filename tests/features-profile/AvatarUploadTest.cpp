// The avatar upload message at its size limit, the names of the rendered
// pictures, and the stock faces' places.

#include "features/profile/AvatarUpload.h"

#include <gtest/gtest.h>

#include <set>

TEST(AvatarUpload, TheMessageIsAlwaysFullSizeAndRefusesAPictureItCannotHold)
{
    std::vector<uint8_t> body;
    ASSERT_TRUE(buildCustomFaceUpload(77, 2, std::vector<uint8_t>(5000, 0xAB), body));
    ASSERT_EQ(body.size(), 65033u);
    EXPECT_EQ(body[0], 77);
    EXPECT_EQ(body[4], 2);
    EXPECT_EQ(body[5] | body[6] << 8 | body[7] << 16 | body[8] << 24, 5000);
    EXPECT_EQ(body[9 + 4999], 0xAB);
    for (size_t i = 9 + 5000; i < body.size(); ++i) ASSERT_EQ(body[i], 0) << i;

    EXPECT_TRUE(buildCustomFaceUpload(77, 2, std::vector<uint8_t>(65024, 1), body));
    EXPECT_EQ(body.back(), 1) << "the largest picture fills the field";
    body.assign(3, 9);
    EXPECT_FALSE(buildCustomFaceUpload(77, 2, std::vector<uint8_t>(65025, 1), body));
    EXPECT_EQ(body.size(), 3u) << "nothing built for a picture one byte too large";
}

TEST(AvatarUpload, PicturesOfOneSecondGetNamesOfTheirOwnAndFacesTheirPlaces)
{
    CustomFaceFileNames names;
    std::set<std::string> seen;
    for (int i = 0; i < 3; ++i) seen.insert(names.next(1734150000));
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(*seen.begin(), "1734150000_1_custom_face_edit.jpg");

    struct Place {
        int face;
        float x, y;
    };
    for (const Place& p : {Place{0, 140, 320}, Place{5, 740, 320}, Place{6, 140, 200}, Place{11, 740, 200}}) {
        EXPECT_FLOAT_EQ(stockFacePlace(p.face).x, p.x) << p.face;
        EXPECT_FLOAT_EQ(stockFacePlace(p.face).y, p.y) << p.face;
    }
}
