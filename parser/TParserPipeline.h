#pragma once

#ifndef QUORVANE_INTERNALS
#error "This header is internal to the Quorvane libraries: link Quorvane::parser_internals to use it."
#endif

// The front of the expression pipeline that both parser classes share. Each
// stage lives in a file of its own (see parser/README.md); this class holds
// one parser's settings and buffers and keeps every step of the pipeline as
// the one entry point it is.

#include "parser/ErrorMessages.h"
#include "parser/Operands.h"
#include "parser/ParserUnit.h"
#include "parser/TProgram.h"
#include "parser/TSyntaxExplanation.h"
#include "parser/Tree.h"
#include "platform/FormatSettings.h"
#include "platform/QuorvaneExport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

/// What distinguishes one parser class from the other.
struct QUORVANE_EXPORT TPipelineOptions {
    /// Normalise a copy of the expression text and leave the text as set,
    /// instead of writing the normalised text back.
    bool SeparateWorkText = false;
    /// Report a failure of the power computation with the parser's own
    /// message instead of letting the floating-point error pass.
    bool GuardedPower = true;
};

/// The expression pipeline of one parser: normalisation, tree construction
/// by repeated splitting, operand conversion, evaluation in extended
/// precision and the result text, with the evaluation program, its operand
/// cache and the fast paths beside the plain steps they must match.
class QUORVANE_EXPORT TParserPipeline {
public:
    using TStop = Qparser::Internal::TStop;

    /// Texts longer than this, once their blanks are removed or once they
    /// are normalised, are rejected by CreateTree (1 MiB).
    static constexpr std::size_t MaxExpressionLength = 1 << 20;
    /// MakeTree rescans every part it splits, so its time grows with the
    /// square of the length; where CreateTree has to use it (a decimal
    /// separator that is a parenthesis), texts are limited to this length.
    static constexpr std::size_t ReferenceMaxLength = 16384;

    /// A parser of the unit of kind (the calling thread's state of it).
    TParserPipeline(TUnitKind kind, TPipelineOptions options);

    /// Normalises the expression and builds its tree into the shared root;
    /// false for malformed text (nothing is raised).
    bool CreateTree();
    /// Why the last CreateTree of this parser returned false: the place in
    /// the text as it was set, the rule, and a corrected text where one is
    /// unambiguous. Computed on each call, only from what that CreateTree
    /// read; it changes nothing (no property, no tree). After a CreateTree
    /// that returned true, or before any, it is empty (column 0).
    TSyntaxExplanation SyntaxErrorExplanation() const;
    /// Evaluates the shared root with this parser's variables, decimal symbol
    /// and precision, sets the result text and returns the value. Raises
    /// Exception("Syntax Error") when the last construction failed.
    //
    // It runs the program that CreateTree prepared from the tree, with the
    // operand values kept while the texts they come from are unchanged; the
    // tree itself is read again only to raise the error of an operand that
    // does not convert, in the order the tree walk meets it.
    long double Evaluate();
    /// Evaluate without raising: false when Evaluate would raise, and then
    /// the result text is left as it was.
    bool TryEvaluate(long double& value);

    /// SetXValue(x) and TryEvaluate in one call, as a drawing evaluates its
    /// points; raises where SetXValue does.
    bool TryEvaluateAt(long double x, long double& value);
    /// TryEvaluateAt at xs[0], xs[1], ... in turn: done[i] as it returns it,
    /// and where that is true values[i] as it gives it (elsewhere values[i]
    /// means nothing). Stops before an x for which SetXValue may raise and
    /// returns how many points it took; the parser is left as the calls
    /// one by one would leave it.
    std::size_t TryEvaluateEach(const long double* xs, std::size_t count, long double* values, bool* done);

    /// The root of the tree that the last CreateTree of this parser class
    /// built on the calling thread.
    const Tree& Root() const { return Unit().Root; }

    // Properties; the setters of the variables and the decimal settings also
    // mark the cached operand values that depend on them.
    const std::string& Expression() const { return FExpression; }
    void SetExpression(std::string value) { FExpression = std::move(value); }
    int Precision() const { return FPrecision; }
    void SetPrecision(int value) { FPrecision = value; }
    const std::string& X() const;
    void SetX(std::string value)
    {
        FXRounded = false;
        FXTextPending = false;
        FX = std::move(value);
        Changed(FXInputs);
    }
    /// Sets X as SetX(LongDoubleToStr(x)) would, without text on the way:
    /// the value the text would convert to is computed directly and the
    /// text is made only when X is read. Raises as LongDoubleToStr does.
    void SetXValue(long double x);
    const std::string& A() const { return FA; }
    void SetA(std::string value) { SetInput(FA, std::move(value)); }
    const std::string& B() const { return FB; }
    void SetB(std::string value) { SetInput(FB, std::move(value)); }
    const std::string& C() const { return FC; }
    void SetC(std::string value) { SetInput(FC, std::move(value)); }
    const std::string& D() const { return FD; }
    void SetD(std::string value) { SetInput(FD, std::move(value)); }
    const std::string& OverwriteDecimalSymbol() const { return FOverwriteDecimalSymbol; }
    void SetOverwriteDecimalSymbol(std::string value)
    {
        SetInput(FOverwriteDecimalSymbol, std::move(value));
        FLandDotTaken = LandDotUnknown;
    }
    bool ConvertAllColonsAndDots() const { return FConvertAllColonsAndDots; }
    void SetConvertAllColonsAndDots(bool value)
    {
        FConvertAllColonsAndDots = value;
        Changed(FInputs);
    }
    /// The result text of the last successful Evaluate, formatted on first
    /// read with the decimal symbol and precision that Evaluate had.
    const std::string& ErgebnisString() const;
    /// The decimal symbol in effect since the last InitLandDot.
    const std::string& LandDot() const { return FLandDot; }

    // The steps of the pipeline, each the one entry point of its stage.
    [[gnu::always_inline]] void InitLandDot()
    {
        // Inline, as every evaluation takes the decimal symbol afresh: most
        // find it unchanged.
        if (!LandDotCurrent())
            TakeDecimalSymbol();
    }
    std::string EntferneLeerzeichen(std::string text) const;
    std::string WandleSinCosTanUm(std::string text) const;
    std::string EntferneKlammern(const std::string& text) const;
    std::string Assiotiativitaet(std::string text) const;
    void SplitLowest(std::string& before, std::string& after, std::string& op, std::string text) const;
    bool IsZahl(std::string text) const;
    /// Builds the tree of a normalised text in linear time (TTreeBuilder);
    /// the same tree and result as MakeTree.
    bool BuildTree(Tree* root, const std::string& text);
    /// Builds by repeated splitting, copying every part: the plain algorithm,
    /// the oracle of BuildTree.
    bool MakeTree(Tree* node, std::string text) const;
    long double StrToLongDouble(std::string text);
    /// The plain walk of the tree, the oracle of the evaluation program.
    long double Eval(const Tree* node);
    long double modl(long double a, long double b) const;
    std::string LongDoubleToStr(long double value);
    std::string EntferneNullenUndPunkte(std::string text) const;
    /// Removes the zeros after the decimal symbol, a decimal symbol at the
    /// end, and puts "0" before one at the front, character by character.
    static std::string EntferneNullenUndPunkte(std::string text, const std::string& landDot);
    /// The same result as EntferneNullenUndPunkte, found by searching.
    static std::string StripZeros(std::string text, const std::string& landDot);
    /// The result text of a value with a decimal symbol and a precision, as
    /// LongDoubleToStr makes it.
    static std::string FormatResult(long double value, const std::string& landDot, int precision);
    /// The same text from the digit string, step by step: the oracle of
    /// FormatResult.
    static std::string FormatResultReference(long double value, const std::string& landDot, int precision);

private:
    void SetInput(std::string& field, std::string value)
    {
        field = std::move(value);
        Changed(FInputs);
    }
    /// Bumps one of the counters of changes, and the one of all changes.
    void Changed(std::uint64_t& counter)
    {
        ++counter;
        ++FChanges;
    }
    /// Whether InitLandDot would find the decimal symbol unchanged. A
    /// separator not yet taken from the locale reads as a change, so that
    /// this test calls nothing.
    [[gnu::always_inline]] bool LandDotCurrent() const
    {
        return FLandDotTaken == LandDotOverwritten ||
               FLandDotTaken == static_cast<unsigned char>(
                                    FormatSettingsDetail::Separator.load(std::memory_order_relaxed));
    }
    /// InitLandDot where the decimal symbol in effect may have changed.
    void TakeDecimalSymbol();
    /// The text an operand stands for once the variables are substituted,
    /// for the operand conversions.
    const std::string& Substituted(const std::string& operand) const;
    /// StrToLongDouble without raising: nullptr when it converted, else the
    /// text it could not convert.
    const std::string* ConvertOperand(const std::string& operand, long double& value);
    /// FormatResult into an existing string, whose buffer it reuses.
    static void FormatResultInto(std::string& text, long double value, const std::string& landDot, int precision);
    /// Brings the operand cache up to date for a run of the program: the
    /// form of the program to run, or nullptr when one of its operands does
    /// not convert. X operands take the value SetXValue gave while the
    /// decimal symbol is the one it was given with.
    const TProgramCode* PrepareRun(TParserUnit& unit);
    /// The form of the program to run when the operand cache holds every
    /// value it reads already, as it does when nothing changed since the last
    /// run; nullptr when PrepareRun has work to do.
    const TProgramCode* ReadyCode(const TProgram& program) const
    {
        const TOperandCache& cache = FCache;
        if (cache.Generation != program.Generation || cache.Changes != FChanges)
            return nullptr;
        return cache.Folds ? &program.Folded : &program.Plain;
    }
    /// Where the prepared program is one value (a folded constant, or a
    /// tree that is one operand) and nothing changed since it was prepared:
    /// makes that value the result and gives its slot; nullptr where the
    /// run needs more (and then nothing is changed).
    //
    // Such a run does no arithmetic: it copies bits, and the check that
    // ends every run (Finished) passes, as PrepareRun keeps a value only
    // below 2^1023, far inside the double range; the rest take the full
    // path. No floating-point instruction runs, so the settings of the x87
    // play no part and it needs no TFloatControlGuard.
    const long double* KeepReadyConstant(const TParserUnit& unit)
    {
        const TOperandCache& cache = FCache;
        if (cache.Generation != unit.Program.Generation || cache.SingleKept != FChanges)
            return nullptr;
        const long double* value = cache.Single;
        std::memcpy(&FResult, value, sizeof FResult);
        FResultPrecision = FPrecision;
        FResultPending = true;
        return value;
    }
    /// Evaluate where the program is not a prepared value (KeepReadyConstant)
    /// or the decimal symbol is to be taken again.
    [[gnu::noinline]] long double EvaluateProgram();
    /// Runs the program once, with the decimal symbol already taken and the
    /// x87 set up: the value, which counts only where stop is Done (and
    /// then becomes the result).
    long double Execute(TParserUnit& unit, TStop& stop);
    /// Execute for the calls that report a failure instead of raising: true
    /// with the value where it evaluated.
    bool Evaluated(TParserUnit& unit, long double& value);
    /// Execute where the operand cache must be prepared or the run needs
    /// more than the x87.
    long double ExecuteGuarded(TParserUnit& unit, TStop& stop);
    /// Runs a prepared form of the program.
    long double Run(const TProgramCode& code, TStop& stop);
    /// Raises the exception of a stop of the unit's program.
    [[noreturn]] void Raise(TStop stop, const TParserUnit& unit);
    /// Makes a value the result, whose text is made when it is read.
    void KeepResult(long double value)
    {
        FResult = value;
        TakeLandDot(FResultLandDot);
        FResultPrecision = FPrecision;
        FResultPending = true;
    }
    /// SetXValue, with the guard held and the decimal symbol taken.
    void StoreX(long double x);
    /// TryEvaluateAt, with the guard held and the decimal symbol taken.
    bool ExecuteAt(TParserUnit& unit, long double x, long double& value);
    // A copy of the decimal symbol and the version of it that it holds.
    struct TLandDotCopy {
        std::string Text;
        std::uint64_t Version = 0;
    };
    /// Brings a copy of the decimal symbol up to date; a current one is
    /// left as it is.
    void TakeLandDot(TLandDotCopy& copy) const
    {
        if (copy.Version != FLandDotVersion) {
            copy.Text = FLandDot;
            copy.Version = FLandDotVersion;
        }
    }
    long double Function(const std::string& code, long double v);
    long double Combine(char op, long double f, long double s);

    // The texts of the properties, and the normalisation's buffers.
    std::string FExpression;
    std::string FWorkText;
    std::string FCoded;
    // What the last CreateTree read, for SyntaxErrorExplanation.
    TSyntaxInput FLastInput;
    mutable std::string FX;
    std::string FA, FB, FC, FD;
    std::string FOverwriteDecimalSymbol;
    int FPrecision = 8;
    bool FConvertAllColonsAndDots = false;
    std::string FLandDot;
    // Where FLandDot was taken from: the separator (its character), the
    // overriding symbol (unchanged since), or not known.
    static constexpr int LandDotUnknown = -1;
    static constexpr int LandDotOverwritten = 256;
    int FLandDotTaken = LandDotUnknown;
    // Bumped whenever FLandDot changes, so the copies of it taken for the
    // caches, X and the result are compared as numbers; a copy whose version
    // matches holds the same text.
    std::uint64_t FLandDotVersion = 0;

    // Set by SetXValue: the value x operands take while the decimal symbol
    // is the one it was set with, and what the text of X is made from.
    bool FXRounded = false;
    mutable bool FXTextPending = false;
    long double FXValue = 0;
    long double FXSource = 0;
    TLandDotCopy FXLandDot;
    int FXPrecision = 8;

    // Bumped by every setter that can change an operand's value: FXInputs
    // by those of X, FInputs by the others; FChanges by these and by every
    // change of the decimal symbol in effect, so one compare tells that
    // nothing changed.
    std::uint64_t FInputs = 1;
    std::uint64_t FXInputs = 1;
    std::uint64_t FChanges = 1;
    // Operand values of the shared program as this parser converted them
    // (and the folded constants after them), valid while the program, the
    // decimal symbol, the convert flag and (for the variables) FInputs and
    // FXInputs are those they were taken with.
    struct TOperandCache {
        std::uint64_t Generation = 0;
        std::uint64_t Inputs = 0;
        std::uint64_t XInputs = 0;
        std::uint64_t LandDotVersion = 0;
        bool Convert = false;
        /// Whether the folded form reads its numbers as this parser would.
        bool Folds = false;
        /// Whether every slot of the form to run holds its value.
        bool Ready = false;
        /// FChanges when the cache became ready; 0 while it is not.
        std::uint64_t Changes = 0;
        /// Where the form to run is one value, its slot; nullptr otherwise.
        /// Set with each run that PrepareRun prepares, so it counts only
        /// while Changes does.
        const long double* Single = nullptr;
        /// FChanges when a run last made Single's value the result, with the
        /// result's decimal symbol current; 0 from each PrepareRun until
        /// then. While it equals FChanges (and the program is the one
        /// prepared), nothing of Single's value or the result's decimal
        /// symbol has changed: a later run would only make the same result.
        std::uint64_t SingleKept = 0;
        std::vector<long double> Values;
        std::vector<std::uint8_t> Known;
        /// InlineExponent of the values of the program's Exponents (0 in
        /// every other slot), set with each run that PrepareRun prepares.
        std::vector<std::uint8_t> Whole;
    } FCache;
    std::vector<long double> FStack;
    std::string FScratch;

    // The result of the last successful evaluation and its text, which is
    // made when first read and kept while the value and settings repeat.
    long double FResult = 0;
    TLandDotCopy FResultLandDot;
    int FResultPrecision = 8;
    mutable bool FResultPending = false;
    mutable std::string FErgebnisString;
    mutable long double FFormattedValue = 0;
    mutable std::uint64_t FFormattedLandDotVersion = 0;
    mutable int FFormattedPrecision = -1;

    // The unit, whose state for the calling thread is looked up on every
    // call, as a parser may be handed from one thread to another.
    [[gnu::always_inline]] TParserUnit& Unit() const { return ThreadUnit(FUnitKind); }
    /// The calling thread's unit, or nullptr where the thread has not made
    /// it yet.
    [[gnu::always_inline]] TParserUnit* MadeUnit() const { return ThreadUnitSlots[FUnitKind.Slot]; }
    TUnitKind FUnitKind;
    TPipelineOptions FOptions;
};
