#pragma once

#include "core/Bytes.h"
#include "formula/runtime/OperatorBatch.h"
#include "formula/runtime/TFuncImpl.h"
#include "formula/runtime/TOperand.h"
#include "formula/runtime/Tbian.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zepora::formula {

class TFunclist;
struct TCompileResult;

// One adjustable parameter declared by INPUT; a slot is free while its name is empty.
struct Param {
    std::string name;
    int min = 0;
    int max = 0;
    int def = 0;
    int current = 0;
};

// Receives the texts the engine shows the user (GBK bytes): the GUI shows a box, the tool prints
// them, tests capture them.
using TMessageSink = std::function<void(const std::string& text)>;

// The formula engine: one indicator's source, compiled code, parameters, variables and drawing list,
// and the bar data it runs over (its own, or shared with a parent engine). All texts are GBK bytes.
class TGS {
public:
    static constexpr int kParamSlots = 51;
    static constexpr int kMaxArgs = 20;
    static constexpr int kMaxFeedCount = 19999;
    static constexpr double kNoPreviousClose = -10000000.0;

    // With a parent the engine shares the parent's data series and attached inputs (they live as long
    // as any engine sharing them); everything else is its own.
    explicit TGS(TGS* parent = nullptr);
    ~TGS();
    TGS(const TGS&) = delete;
    TGS& operator=(const TGS&) = delete;

    // ---- compiling (the compiler fills the code list; a successful compile runs once)
    bool CompileText(const std::string& text);
    bool CompileFile(const std::string& path);
    const std::vector<std::string>& SourceList() const { return m_source; }
    std::string SourceText() const; // joined with CR LF
    const std::vector<std::string>& CodeList() const { return m_code; }
    // Replaces source and code without compiling (raw-data files, tools, tests); nothing runs.
    void SetProgram(std::vector<std::string> source, std::vector<std::string> code);
    const std::string& FileName() const { return m_fileName; }
    TFunclist& Funclist() { return *m_funclist; }
    const TFunclist& Funclist() const { return *m_funclist; }

    // ---- errors and messages
    const std::string& ErrorText() const { return m_errorText; }
    void SetErrorText(std::string text) { m_errorText = std::move(text); }
    void SetMessageSink(TMessageSink sink) { m_sink = std::move(sink); }
    // Shows a text through the sink (the debug log when none is set).
    void Show(const std::string& text) const;

    // ---- feeding data (the chart, on the master engine); at most 19998 values per call and 20000 per
    // series, else the error text says so and nothing changes
    bool AddSeries(const std::string& name, const double* values, int n);
    bool PutValue(const std::string& name, bool append, double value);
    void ClearData();

    // ---- running
    // The number of code lines when all ran, the index of the line that ended the run, or -1 without
    // code or bars.
    int Run();
    void ClearProgram();
    int BarCount() const;

    // ---- names (every lookup lower-cases the name first)
    Tbian* FindSeries(const std::string& name);
    Tbian* ResolveSeries(const std::string& name);
    bool NumericValue(const std::string& text, double& value);
    // The series a function or operator writes: the resolved series with its count set to n (values
    // kept), or a new zero-filled variable of count n.
    Tbian& OutputSeries(const std::string& name, int n);
    // A mixed argument: series if the text resolves to one, else a number; false when neither.
    bool ReadOperand(const std::string& text, TOperand& operand);
    unsigned ColorOf(const std::string& word) const;

    const std::vector<std::unique_ptr<Tbian>>& DataSeries() const;
    const std::vector<std::unique_ptr<Tbian>>& Variables() const { return m_variables; }
    // The data series in their order as the last run left them: where the formula assigned to one
    // (H:=H*2), its own copy holding what it wrote.
    std::vector<const Tbian*> DataSeriesAsRun() const;

    // ---- constants list ("name=value" texts)
    const std::vector<std::string>& Constants() const { return m_constants; }
    void AddConstant(const std::string& name, const std::string& valueText);
    // The value text of the first entry with that name (lower-cased), false when absent.
    bool ConstantValue(const std::string& name, std::string& valueText) const;

    // ---- drawing list
    const std::vector<std::string>& DrawList() const { return m_drawList; }
    void AddDrawing(std::string text) { m_drawList.push_back(std::move(text)); }

    // ---- parameters
    const std::array<Param, kParamSlots>& Params() const { return m_params; }
    // Stores in the first free slot; false when all are taken.
    bool AddParam(const std::string& name, int min, int max, int def, int current);

    // ---- header values
    const std::string& TechName() const { return m_techName; }
    const std::string& TechTitle() const { return m_techTitle; }
    int DrawBars() const { return m_drawBars; } // -1 not set, 0 off, 1 on

    // ---- display texts set by the chart for the pane title
    std::string IndicatorName;
    std::string AlternateName;
    std::string ParamText;

    double PreviousClose = kNoPreviousClose;

    // ---- attached inputs (shared with child engines); indices are 1-based as in DYNAINFO/FINANCE
    void SetDynaInfo(std::vector<float> values);
    void SetFinance(std::vector<float> values);
    void SetIndexRecord(std::vector<float> values); // eight values
    void SetExRights(core::Bytes records);          // 21 bytes per record
    const core::Bytes& ExRights() const;
    bool DynaInfoValue(int index, float& value) const;
    bool FinanceValue(int index, float& value) const;
    bool HasDynaInfo() const;
    bool HasFinance() const;

    // ---- price adjustment (0 none, 1 backward, 2 forward)
    void SetAdjustment(int type);
    int Adjustment() const { return m_adjustment; }
    void SetIntraday(bool intraday) { m_intraday = intraday; }
    bool Intraday() const { return m_intraday; }

    // Registers (or replaces) an implementation in the function table.
    bool RegisterFunction(const std::string& name, TFuncImpl impl);

private:
    struct SharedData;
    struct LineParts;

    Tbian* findIn(const std::unordered_map<std::string, Tbian*>& index, const std::string& lower) const;
    Tbian* addVariable(const std::string& lower, int count);
    Tbian* shadowOf(Tbian& shared);
    // The series a feed writes: the bar data itself, never a formula's copy of it.
    Tbian* findFed(const std::string& lower) const;
    void freeShadows();
    Tbian* addDataSeries(const std::string& lower);
    void growStorage(int bars);
    void reserveVariables();
    Tbian* buildCalendarSeries(const std::string& lower);
    bool numericValueText(const std::string& text, double& value, std::string& valueText);
    bool attachedValue(const std::string& lower, double& value, bool& decided);
    void freeVariables();
    void clearHeader();

    static LineParts parseLine(std::string line);
    bool runLine(int index);
    bool callFunction(int index, LineParts& line);
    bool applyOperator(int index, LineParts& line, bool& handled);
    void assignPlain(const LineParts& line);
    void addOutputLine(const std::string& name, const std::string& style);
    void nameLine(int index, LineParts& line);
    void showOperatorError(int index);
    int applyAdjustment(int type);
    bool adoptCompile(const TCompileResult& result, std::vector<std::string> source, const std::string& fileName);

    TGS* m_parent = nullptr;
    std::shared_ptr<SharedData> m_shared;
    std::unique_ptr<TFunclist> m_funclist;
    TMessageSink m_sink;

    std::vector<std::unique_ptr<Tbian>> m_variables;
    std::unordered_map<std::string, Tbian*> m_variableIndex;
    // Copies of bar series this engine's formula assigned to, found before the shared ones until the
    // next run: the bar data is shared with the master and every pane, which must not see the write.
    std::vector<std::unique_ptr<Tbian>> m_shadows;
    std::unordered_map<std::string, Tbian*> m_shadowIndex;
    std::vector<std::string> m_constants;
    // Operator lines resolved and waiting to be computed together (until a line that is no operator).
    OperatorBatch m_operators;
    std::vector<std::string> m_drawList;
    std::vector<std::string> m_source;
    std::vector<std::string> m_code;
    std::array<Param, kParamSlots> m_params;
    std::string m_techName;
    std::string m_techTitle;
    int m_drawBars = -1;
    std::string m_errorText;
    std::string m_fileName;
    int m_colorCounter = 0;
    int m_adjustment = 0;
    bool m_intraday = false;
};

} // namespace zepora::formula
