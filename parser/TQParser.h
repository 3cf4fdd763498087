#pragma once

#include "parser/TParserPipeline.h"
#include "parser/Tree.h"
#include "platform/Component.h"
#include "platform/QuorvaneExport.h"

#include <string>

/// The parser unit's tree root, shared by every TQParser in the process:
/// each CreateTree builds into it and each Evaluate evaluates the program
/// prepared from it. Read it through Root(); it is not to be changed.
extern QUORVANE_EXPORT Tree SharedTree;

/// The expression parser component. Use is two-phase: set Expression (and
/// the variables and settings), call CreateTree, and only when it returned
/// true call Evaluate, which returns the value and sets ErgebnisString.
class QUORVANE_EXPORT TQParser : public TComponent, public TParserPipeline {
public:
    explicit TQParser(TComponent* owner);
    ~TQParser() override;

    const char* ClassName() const override { return "TQParser"; }
    const TPropertyList& Properties() const override;

    /// The number test on its own: true when the text is a number in the
    /// canonical form of the platform's float-to-text conversion.
    bool IsLongDouble(std::string text) const { return IsCanonicalNumber(text); }
};

namespace Qparser {
/// Puts TQParser on the component palette page "Quorvane".
QUORVANE_EXPORT void Register();
} // namespace Qparser
