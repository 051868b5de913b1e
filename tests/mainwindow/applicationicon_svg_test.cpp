/*
 * Checks that the icon's SVG text is well formed and holds, in a 32 by 32 view box, nothing but
 * more than forty rects.
 */
#include "applicationicon.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

TEST(ApplicationIconTest, ScalableDrawingIsAnSvgOfTheSameSquare)
{
    QXmlStreamReader Reader(ApplicationIconSvg());
    ASSERT_TRUE(Reader.readNextStartElement());
    EXPECT_EQ(Reader.name(), u"svg");
    EXPECT_EQ(Reader.attributes().value("viewBox"), u"0 0 32 32");
    int Rects = 0;
    while (Reader.readNextStartElement()) {
        EXPECT_EQ(Reader.name(), u"rect");
        ++Rects;
        Reader.skipCurrentElement();
    }
    // The loop also ends at a parse error, which only this check tells apart from the end.
    EXPECT_FALSE(Reader.hasError()) << Reader.errorString().toStdString();
    EXPECT_GT(Rects, 40);
}

} // namespace
