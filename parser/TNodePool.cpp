#include "parser/TNodePool.h"

TNodePool::~TNodePool()
{
    for (Tree* node : FSpare)
        delete node;
}

Tree* TNodePool::Take()
{
    if (FSpare.empty())
        return new Tree;
    Tree* node = FSpare.back();
    FSpare.pop_back();
    node->Text.clear();
    return node;
}

void TNodePool::Recycle(Tree& root)
{
    // The pool itself is the list of nodes still to visit: each node taken
    // in gives up its links, which are taken in after it. Nodes beyond
    // MaxKept are deleted once their links are taken.
    const std::size_t start = FSpare.size();
    if (root.First)
        FSpare.push_back(root.First);
    if (root.Second)
        FSpare.push_back(root.Second);
    root.First = root.Second = nullptr;
    for (std::size_t i = start; i < FSpare.size(); ++i) {
        Tree* node = FSpare[i];
        if (node->First)
            FSpare.push_back(node->First);
        if (node->Second)
            FSpare.push_back(node->Second);
        node->First = node->Second = nullptr;
    }
    if (FSpare.size() > MaxKept) {
        for (std::size_t i = MaxKept; i < FSpare.size(); ++i)
            delete FSpare[i];
        FSpare.resize(MaxKept);
        FSpare.shrink_to_fit();
    }
}
