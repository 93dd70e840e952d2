/*
 * Tests support::NameSet. insert and emplace return a pair whose second is true only for a new
 * name. indexOf gives a name's position in insertion order, or npos when it is absent. contains
 * and count answer membership. Copies keep their own text, and equality compares sets as sets.
 */
#include "support/name_set.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The 20000-character name is larger than a block, and the 5000 short names force the table to
// grow. The empty string is a name like any other.
TEST(NameSet, FindsWhatWasAddedAcrossGrowthAndBlocks) {
    support::NameSet names;
    const std::string longName(20000, 'x');  // larger than a block of its own
    ASSERT_TRUE(names.insert(longName).second);
    for (int i = 0; i < 5000; ++i) ASSERT_TRUE(names.insert("nome" + std::to_string(i)).second);
    EXPECT_FALSE(names.insert("nome42").second);
    EXPECT_FALSE(names.emplace(longName).second);
    ASSERT_TRUE(names.insert("").second);
    EXPECT_FALSE(names.insert("").second);
    // 1 long name + 5000 short names + the empty string = 5002.
    EXPECT_EQ(names.size(), 5002u);
    // Positions count in the order of adding, across every growth of the table.
    for (int i = 0; i < 5000; ++i) EXPECT_EQ(names.indexOf("nome" + std::to_string(i)), std::size_t(i) + 1) << i;
    EXPECT_EQ(names.indexOf(longName), 0u);
    EXPECT_EQ(names.indexOf(""), 5001u);
    EXPECT_EQ(names.indexOf("nome5000"), support::NameSet::npos);
    EXPECT_EQ(support::NameSet{}.indexOf(""), support::NameSet::npos);
    EXPECT_TRUE(names.contains(longName));
    EXPECT_TRUE(names.contains(""));
    EXPECT_FALSE(names.contains("nome5000"));
    // Same length as longName but different bytes, so a match needs equal contents, not just equal
    // lengths.
    EXPECT_FALSE(names.contains(std::string(20000, 'y')));
    EXPECT_EQ(support::NameSet{}.count("a"), 0u);
}

// The copy is taken inside the scope, and the checks run after the original set is destroyed.
TEST(NameSet, CopiesOwnTheirNamesAndCompareAsSets) {
    support::NameSet copy;
    {
        std::string text = "preço";
        support::NameSet original{"Item", "ver"};
        original.insert(text);
        // "preço" is 6 bytes, because ç takes two, and so is "xxxxxx". The overwrite keeps the
        // length but changes every byte, so a copy that still pointed at this buffer would no
        // longer find "preço".
        text.assign("xxxxxx");
        copy = original;
    }  // the original and the text it was given are gone
    EXPECT_TRUE(copy.contains("preço"));
    EXPECT_EQ(copy, (support::NameSet{"ver", "preço", "Item"}));
    EXPECT_NE(copy, (support::NameSet{"ver", "preço", "item"}));
    EXPECT_NE(copy, (support::NameSet{"ver", "preço"}));
}

}  // namespace
