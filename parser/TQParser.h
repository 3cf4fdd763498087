#pragma once

#include "parser/TSyntaxExplanation.h"
#include "parser/Tree.h"
#include "platform/Component.h"
#include "platform/QuorvaneExport.h"

#include <cstddef>
#include <memory>
#include <string>

class TParserPipeline;

/// The parser unit's tree root. Each thread has its own, shared by every
/// TQParser that the thread uses: each CreateTree builds into it and each
/// Evaluate evaluates the program prepared from it. Read it through Root();
/// it is not to be changed.
extern QUORVANE_EXPORT thread_local Tree SharedTree;

/// The expression parser component. Use is two-phase: set Expression (and
/// the variables and settings), call CreateTree, and only when it returned
/// true call Evaluate, which returns the value and sets ErgebnisString.
//
// The pipeline's state lives in an object of its own, so that its layout
// can change without changing this class's.
class QUORVANE_EXPORT TQParser : public TComponent {
public:
    /// Texts longer than this, once their blanks are removed or once they
    /// are normalised, are rejected by CreateTree (1 MiB).
    static constexpr std::size_t MaxExpressionLength = 1 << 20;

    explicit TQParser(TComponent* owner);
    ~TQParser() override;

    const char* ClassName() const override { return "TQParser"; }
    const TPropertyList& Properties() const override;

    // Published properties.
    const std::string& Expression() const;
    void SetExpression(std::string value);
    int Precision() const;
    void SetPrecision(int value);
    const std::string& X() const;
    void SetX(std::string value);
    const std::string& A() const;
    void SetA(std::string value);
    const std::string& B() const;
    void SetB(std::string value);
    const std::string& C() const;
    void SetC(std::string value);
    const std::string& D() const;
    void SetD(std::string value);
    const std::string& OverwriteDecimalSymbol() const;
    void SetOverwriteDecimalSymbol(std::string value);
    bool ConvertAllColonsAndDots() const;
    void SetConvertAllColonsAndDots(bool value);
    /// The result text of the last successful Evaluate.
    const std::string& ErgebnisString() const;

    /// Normalises Expression (which then holds the normalised text) and
    /// builds its tree into the shared root; false for malformed text
    /// (nothing is raised).
    bool CreateTree();
    /// Why the last CreateTree of this parser returned false: the place in
    /// the text as it was set, the rule, and a corrected text where one is
    /// unambiguous. It changes nothing (no property, no tree); after a
    /// CreateTree that returned true, or before any, it is empty (column 0).
    TSyntaxExplanation SyntaxErrorExplanation() const;
    /// Evaluates the shared root with this parser's variables, decimal
    /// symbol and precision, sets ErgebnisString and returns the value.
    /// Raises the parser's own errors and the floating-point errors, and
    /// Exception("Syntax Error") when the last construction failed.
    long double Evaluate();
    /// The root of the tree that the last CreateTree on this thread built.
    const Tree& Root() const;

    // The steps of the pipeline, each on its own. They leave their arguments
    // unchanged and read the settings of this parser.

    /// Takes the decimal symbol in effect: OverwriteDecimalSymbol when set,
    /// else the platform's decimal separator.
    void InitLandDot();
    /// The decimal symbol in effect since the last InitLandDot (or the
    /// CreateTree, StrToLongDouble or LongDoubleToStr that ran it).
    const std::string& LandDot() const;
    /// The text without blanks.
    std::string EntferneLeerzeichen(std::string text) const;
    /// The text with the function names and "mod" coded.
    std::string WandleSinCosTanUm(std::string text) const;
    /// The text without one pair of parentheses that encloses it whole.
    std::string EntferneKlammern(const std::string& text) const;
    /// The text with the signs after the first outer "-" and "/" rewritten.
    std::string Assiotiativitaet(std::string text) const;
    /// Splits the text at its operator of lowest binding into the part
    /// before, the part after and the operator; three empty texts when it
    /// holds none.
    void SplitLowest(std::string& before, std::string& after, std::string& op, std::string text) const;
    /// Whether the text is a single operand: a function code, a variable, a
    /// constant or a number in canonical form.
    bool IsZahl(std::string text) const;
    /// Whether the text is a number in the canonical form of the platform's
    /// float-to-text conversion.
    bool IsLongDouble(std::string text) const;
    /// Builds the tree of a normalised text below node by repeated
    /// splitting; false when it is malformed.
    bool MakeTree(Tree* node, std::string text) const;
    /// The value of an operand text; raises when the conversion fails.
    long double StrToLongDouble(std::string text);
    /// The value of the tree below node, walked with this parser's settings.
    long double Eval(const Tree* node);
    /// The remainder of a by b, with the sign of a.
    long double modl(long double a, long double b) const;
    /// The result text of a value with this parser's precision.
    std::string LongDoubleToStr(long double value);
    /// The text without the trailing zeros of its fraction and without a
    /// decimal symbol at its end.
    std::string EntferneNullenUndPunkte(std::string text) const;

private:
    friend struct TParserAccess;

    std::unique_ptr<TParserPipeline> FPipeline;
};

namespace Qparser {
/// Puts TQParser on the component palette page "Quorvane".
QUORVANE_EXPORT void Register();
} // namespace Qparser
