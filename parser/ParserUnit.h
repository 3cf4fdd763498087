#pragma once

#include "parser/Compiler.h"
#include "parser/TNodePool.h"
#include "parser/TProgram.h"
#include "parser/TTreeBuilder.h"
#include "parser/Tree.h"
#include "platform/QuorvaneExport.h"

#include <cstdint>

/// What the parsers of one unit share on one thread: the unit's tree root,
/// whether the most recent construction succeeded (a failed one leaves a
/// partial tree behind that must not be evaluated), and the program
/// prepared from the tree. Each thread has its own, so that parsers on
/// different threads never meet, while the parsers of one thread share
/// their unit's tree as one parser unit did before threads. The thread's
/// construction buffers live here too, kept from one tree to the next.
struct QUORVANE_EXPORT TParserUnit {
    explicit TParserUnit(Tree& root);
    /// Releases the last tree.
    ~TParserUnit();
    TParserUnit(const TParserUnit&) = delete;
    TParserUnit& operator=(const TParserUnit&) = delete;

    Tree& Root;
    bool Built = true;
    TProgram Program;

    TNodePool Nodes;
    TTreeBuilder Builder;
    Qparser::Internal::TCompiler Compiler;
};

/// Makes the calling thread's unit of a parser class (ThreadUnit).
template <typename TClass>
[[gnu::noinline]] TParserUnit& MakeThreadUnit(TParserUnit*& current)
{
    thread_local TParserUnit unit(TClass::Root());
    current = &unit;
    return unit;
}

/// The calling thread's unit of one parser class: Root() names the
/// thread's tree of the class (a thread_local made before the unit, which
/// therefore outlives it, so the unit can release the last tree when the
/// thread ends). The unit is made at the thread's first use.
//
// Every evaluation looks its unit up, so the common case is a load of a
// thread-local pointer and a test; a thread_local object of its own would
// test its guard and keep the registers of its construction on that path.
template <typename TClass>
TParserUnit& ThreadUnit()
{
    static constinit thread_local TParserUnit* current = nullptr;
    if (current) [[likely]]
        return *current;
    return MakeThreadUnit<TClass>(current);
}

/// A program generation no other program of the process has had, on any
/// thread: a parser handed from one thread to another must not take its
/// cached operand values for those of the other thread's program.
QUORVANE_EXPORT std::uint64_t NewProgramGeneration();
