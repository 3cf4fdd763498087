/*
 * Defines each thread's unit slots and gives every new unit a process-wide fresh program
 * generation; destroying a unit releases its last tree.
 */
#include "parser/ParserUnit.h"

#include <atomic>

constinit thread_local TParserUnit* ThreadUnitSlots[UnitSlots] = {};

TParserUnit::TParserUnit(Tree& root) : Root(root) { Program.Generation = NewProgramGeneration(); }

TParserUnit::~TParserUnit() { ReleaseSubtrees(Root); }

std::uint64_t NewProgramGeneration()
{
    static std::atomic<std::uint64_t> last{0};
    // Adding one to the old value makes the first call return 1, not 0.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
