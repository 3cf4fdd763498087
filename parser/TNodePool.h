#pragma once

#include "parser/Tree.h"

#include <cstddef>
#include <vector>

/// Tree nodes of replaced trees, kept for the next construction, so that
/// building short expressions one after another allocates nothing once the
/// pool holds enough nodes. The nodes are ordinary heap nodes, so a tree
/// built from them may also be released with ReleaseSubtrees.
class TNodePool {
public:
    TNodePool() = default;
    ~TNodePool();
    TNodePool(const TNodePool&) = delete;
    TNodePool& operator=(const TNodePool&) = delete;

    /// A node with an empty text and no links.
    Tree* Take();
    /// Takes every node below root into the pool (keeping at most MaxKept)
    /// and empties root's links.
    void Recycle(Tree& root);

    /// The most nodes kept: a huge tree is not kept whole after it is
    /// replaced.
    static constexpr std::size_t MaxKept = 4096;

private:
    std::vector<Tree*> FSpare;
};
