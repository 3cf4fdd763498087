#pragma once

#include "parser/Compiler.h"
#include "parser/TNodePool.h"
#include "parser/TProgram.h"
#include "parser/TTreeBuilder.h"
#include "parser/Tree.h"
#include "platform/QuorvaneExport.h"

#include <cstddef>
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

/// The units, each with its slot in ThreadUnitSlots: TQParser's, the plot's
/// QParser's, and the one the explanation of a rejected text tries its
/// suggestions on.
inline constexpr std::size_t ComponentUnitSlot = 0;
inline constexpr std::size_t PlotUnitSlot = 1;
inline constexpr std::size_t ExplanationUnitSlot = 2;
inline constexpr std::size_t UnitSlots = 3;

/// The calling thread's unit in each slot, nullptr until the thread first
/// uses it.
//
// One array of plain pointers for all classes, so that the lookup is inline:
// a load of a thread-local pointer and a test, with no call; a thread_local
// object of its own would test its guard on that path.
extern QUORVANE_EXPORT constinit thread_local TParserUnit* ThreadUnitSlots[UnitSlots];

/// Makes the calling thread's unit of a class into its slot: Root() names
/// the thread's tree of the unit (a thread_local made before the unit,
/// which therefore outlives it, so the unit can release the last tree when
/// the thread ends).
template <typename TClass>
[[gnu::noinline]] TParserUnit& MakeThreadUnit(TParserUnit*& slot)
{
    thread_local TParserUnit unit(TClass::Root());
    slot = &unit;
    return unit;
}

/// A unit: its slot, and how a thread makes it.
struct TUnitKind {
    std::size_t Slot;
    TParserUnit& (*Make)(TParserUnit*& slot);
};

/// The calling thread's unit of a kind, made at the thread's first use.
[[gnu::always_inline]] inline TParserUnit& ThreadUnit(const TUnitKind& kind)
{
    TParserUnit*& slot = ThreadUnitSlots[kind.Slot];
    if (slot) [[likely]]
        return *slot;
    return kind.Make(slot);
}

/// A program generation no other program of the process has had, on any
/// thread: a parser handed from one thread to another must not take its
/// cached operand values for those of the other thread's program.
QUORVANE_EXPORT std::uint64_t NewProgramGeneration();
