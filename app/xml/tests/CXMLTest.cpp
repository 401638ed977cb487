/*
 * Pins down how a CXML tree owns its nodes and stores its attributes. The tests build trees by
 * hand, change them through the public calls and check the outcome by pointer identity, text or
 * count. Nodes belong to their parent, so a raw pointer kept from AddChild is usable only while
 * that parent, or whoever took the node over, is alive. The tests share no state and can run in
 * any order.
 */
#include "host/CXML.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The node and all nodes below it.
int CountNodes(const CXML* node) {
    int count = 1;
    for (long i = 0; i < node->GetChildCount(); ++i) count += CountNodes(node->GetChildAt(static_cast<int>(i)));
    return count;
}

TEST(CXML, ChildrenKeepTheirOrderAndBelongToTheParent) {
    auto root = std::make_unique<CXML>();
    root->SetTagName(u"Topics");
    root->SetAttr(u"Name", u"Contents");
    root->SetAttr(u"Count", 3);
    CXML* a = root->AddChild(new CXML);
    a->SetTagName(u"A");
    CXML* b = root->AddChild(u"B", u"second");
    auto c = std::make_unique<CXML>();
    c->SetTagName(u"C");
    root->AddChild(std::move(c));

    ASSERT_EQ(root->GetChildCount(), 3);
    EXPECT_EQ(root->GetChildAt(0), a);
    EXPECT_EQ(root->GetChildAt(1), b);
    EXPECT_EQ(CString(root->GetChildAt(2)->GetTagName()), u"C");
    EXPECT_EQ(CString(b->GetValueString()), u"second");
    EXPECT_EQ(b->GetParent(), root.get());
    EXPECT_EQ(root->GetParent(), nullptr);
    // An index outside 0..2 gives null on either side instead of failing.
    EXPECT_EQ(root->GetChildAt(3), nullptr);
    EXPECT_EQ(root->GetChildAt(-1), nullptr);
    EXPECT_EQ(CountNodes(root.get()), 4);
    // Deleting the root frees all four nodes (ASan reports a leak otherwise).
}

TEST(CXML, AttributesReadAsTextAndNumbers) {
    CXML node;
    EXPECT_EQ(CString(node.GetValueString()), u"");
    EXPECT_EQ(CString(node.GetTagName()), u"");
    node.SetAttr(u"ID", 42);
    node.SetAttr(u"Big", 3000000000L);
    node.SetAttr(u"Name", u"first");
    node.SetAttr(u"Name", u"second");  // replaces, keeps its place
    node.SetAttr(u"Padded", u"  -17 pages");
    node.SetAttr(u"Word", u"abc");

    EXPECT_EQ(node.GetAttr(u"ID"), u"42");
    EXPECT_EQ(node.GetAttrInt(u"ID"), 42);
    // 3000000000 is past INT_MAX (2147483647), and GetAttrInt clamps it instead of wrapping to
    // some other number.
    EXPECT_EQ(node.GetAttrInt(u"Big"), INT_MAX);
    EXPECT_EQ(node.GetAttrText(u"Name"), u"second");
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // -17 pages" gives -17.
    EXPECT_EQ(node.GetAttrInt(u"Padded"), -17);
    // Text without a number reads as 0, just like the missing attribute below, so 0 alone does not
    // show that an attribute exists.
    EXPECT_EQ(node.GetAttrInt(u"Word"), 0);
    EXPECT_EQ(node.GetAttr(u"Missing"), u"");
    EXPECT_EQ(node.GetAttrInt(u"Missing"), 0);
    EXPECT_EQ(node.GetAttr(u"name"), u"") << "names are case-sensitive";

    // Six SetAttr calls leave five attributes, because the second Name replaced the first.
    ASSERT_EQ(node.GetAttrCount(), 5);
    EXPECT_EQ(node.GetAttrNameAt(2), u"Name");
    EXPECT_TRUE(node.RemoveAttr(u"ID"));
    EXPECT_FALSE(node.RemoveAttr(u"ID"));
    // Removal closes the gap: Big moves from index 1 to 0, so an index held across RemoveAttr goes
    // stale.
    EXPECT_EQ(node.GetAttrNameAt(0), u"Big");
    EXPECT_EQ(node.GetAttrNameAt(9), u"");
}

TEST(CXML, AttributesKeepEveryTextWhenTheyTurnFromAsciiToWide) {
    // Replacements of every size and the first non-ASCII text, in the middle of the list.
    CXML node;
    node.ReserveAttrs(3, 12);  // room only: nothing is set
    EXPECT_EQ(node.GetAttrCount(), 0);
    node.SetAttr(u"a", u"one");
    node.SetAttr(u"b", u"two");
    node.SetAttr(u"c", u"three");
    EXPECT_TRUE(node.IsAttrTextAscii());
    EXPECT_EQ(node.GetAttrAsciiAt(1), std::make_pair(std::string_view("b"), std::string_view("two")));
    node.SetAttr(u"b", u"a much longer second value");
    node.SetAttr(u"a", u"");
    EXPECT_EQ(node.GetAttr(u"b"), u"a much longer second value");
    node.SetAttr(u"b", u"caf\u00e9 \U0001F600");
    EXPECT_FALSE(node.IsAttrTextAscii());
    // Attribute 0 is plain ASCII itself, yet the narrow accessor now gives an empty pair: the form
    // holds for the whole node, so IsAttrTextAscii has to be asked first.
    EXPECT_EQ(node.GetAttrAsciiAt(0), std::make_pair(std::string_view(), std::string_view()));
    node.SetAttr(u"\u540d", u"\xdc00 lone");
    node.SetAttr(u"c", u"3");
    const std::pair<CString, CString> expected[] = {
        {u"a", u""}, {u"b", u"caf\u00e9 \U0001F600"}, {u"c", u"3"}, {u"\u540d", u"\xdc00 lone"}};
    ASSERT_EQ(node.GetAttrCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(node.GetAttrNameAt(i), expected[i].first);
        EXPECT_EQ(node.GetAttrValueAt(i), expected[i].second);
        EXPECT_EQ(node.GetAttr(expected[i].first), expected[i].second);
    }
    EXPECT_EQ(node.GetAttrInt(u"c"), 3);
    // With b gone the order is a, c, then the wide name, which is why the copy is read at index 2.
    EXPECT_TRUE(node.RemoveAttr(u"b"));
    std::unique_ptr<CXML> copy = node.Clone();
    ASSERT_EQ(copy->GetAttrCount(), 3);
    EXPECT_EQ(copy->GetAttrValueAt(2), u"\xdc00 lone");
    EXPECT_EQ(copy->GetAttr(u"c"), u"3");
    EXPECT_FALSE(copy->HasAttr(u"b"));
}

TEST(CXML, GetChildByTagNameFindsTheFirstOrNull) {
    CXML root;
    root.AddChild(u"Topics", u"1");
    root.AddChild(u"MergedFiles", u"");
    root.AddChild(u"Topics", u"2");
    ASSERT_NE(root.GetChildByTagName(u"Topics"), nullptr);
    EXPECT_EQ(CString(root.GetChildByTagName(u"Topics")->GetValueString()), u"1");
    EXPECT_EQ(root.GetChildByTagName(u"topics"), nullptr);
    EXPECT_EQ(root.GetChildByTagName(u"Index"), nullptr);
}

TEST(CXML, CopyIsDeepAndIndependent) {
    CXML root;
    root.SetTagName(u"TOC");
    CXML* topics = root.AddChild(u"Topics", u"");
    topics->AddChild(u"Item", u"x")->SetAttr(u"Local", u"a.htm");

    std::unique_ptr<CXML> copy(root.Copy());
    EXPECT_EQ(copy->GetParent(), nullptr);
    ASSERT_EQ(copy->GetChildCount(), 1);
    CXML* copiedItem = copy->GetChildAt(0)->GetChildAt(0);
    ASSERT_NE(copiedItem, nullptr);
    EXPECT_EQ(copiedItem->GetAttr(u"Local"), u"a.htm");
    EXPECT_EQ(copiedItem->GetParent(), copy->GetChildAt(0));

    // A shallow copy that shared the Item node would show b.htm in the source as well.
    copiedItem->SetAttr(u"Local", u"b.htm");
    EXPECT_EQ(topics->GetChildAt(0)->GetAttr(u"Local"), u"a.htm");
}

TEST(CXML, AddChildMovesANodeAndRefusesCycles) {
    CXML first, second;
    CXML* item = first.AddChild(u"Item", u"");
    CXML* inner = item->AddChild(u"Inner", u"");

    // Adding a node that already has a parent moves it: no DetachChild is needed first, and the
    // old parent loses it.
    EXPECT_EQ(second.AddChild(item), item);
    EXPECT_EQ(first.GetChildCount(), 0);
    EXPECT_EQ(item->GetParent(), &second);

    // inner sits below item, so accepting this would close a loop that no root owns.
    EXPECT_EQ(inner->AddChild(item), nullptr) << "an ancestor cannot become a child";
    EXPECT_EQ(item->AddChild(item), nullptr);
    // The cast picks the raw-pointer overload; a bare nullptr would fit the unique_ptr one as
    // well.
    EXPECT_EQ(second.AddChild(static_cast<CXML*>(nullptr)), nullptr);
    EXPECT_EQ(item->GetChildCount(), 1);
    EXPECT_EQ(second.GetChildCount(), 1);
}

TEST(CXML, DetachAndDeleteChildren) {
    CXML root;
    CXML* a = root.AddChild(u"A", u"");
    CXML* b = root.AddChild(u"B", u"");
    std::unique_ptr<CXML> detached = root.DetachChild(a);
    ASSERT_EQ(detached.get(), a);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(root.GetChildIndex(b), 0);
    // a is no longer a child of root, so both calls refuse it; detached still owns it and keeps it
    // alive.
    EXPECT_EQ(root.DetachChild(a), nullptr);
    EXPECT_FALSE(root.DeleteChild(a));
    EXPECT_TRUE(root.DeleteChild(b));
    EXPECT_EQ(root.GetChildCount(), 0);
    root.AddChild(std::move(detached));
    root.DeleteAllChildren();
    EXPECT_EQ(root.GetChildCount(), 0);
}

TEST(CXML, DeepTreesAreCopiedAndFreedWithoutRecursion) {
    auto root = std::make_unique<CXML>();
    CXML* node = root.get();
    // One chain 200000 levels deep: a copy or destructor that called itself for each level would
    // be likely to run out of stack here.
    for (int i = 0; i < 200000; ++i) node = node->AddChild(u"N", u"");
    std::unique_ptr<CXML> copy = root->Clone();
    EXPECT_EQ(copy->GetChildCount(), 1);
    root.reset();
    copy.reset();
}

}  // namespace
