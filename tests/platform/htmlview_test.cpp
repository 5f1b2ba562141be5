/*
 * Feeds an HTML view its markup in pieces and checks that the text appears only at EndOfSource,
 * while GetSource gives the joined pieces until Clear empties both.
 */
#include "platform/qt/htmlview.h"

#include <gtest/gtest.h>

using platform::CHtmlView;

TEST(HtmlView, ShowsTheSourceOnceItsEndIsAnnounced)
{
    CHtmlView view;
    view.Clear();
    view.AddText(u"<p>Hop <b>and</b>");
    view.AddText(u" pop</p>");
    EXPECT_TRUE(view.toPlainText().isEmpty());
    view.EndOfSource();
    EXPECT_EQ(view.toPlainText(), "Hop and pop");
    EXPECT_EQ(view.GetSource(), u"<p>Hop <b>and</b> pop</p>");
    EXPECT_TRUE(view.isReadOnly());

    view.Clear();
    EXPECT_TRUE(view.toPlainText().isEmpty());
    EXPECT_TRUE(view.GetSource().empty());
}
