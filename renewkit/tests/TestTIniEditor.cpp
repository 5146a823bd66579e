#include "renewkit/TIniEditor.h"
#include <gtest/gtest.h>
TEST(TIniEditor, Placeholder) { renewkit::TIniEditor editor; EXPECT_EQ(editor.FileName(), ""); }
