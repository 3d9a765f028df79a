#include "formula/runtime/TGS.h"

#include "formula/compiler/TCompiler.h"

#include <filesystem>

namespace zepora::formula {

// A successful compile with code replaces the program and runs it once; otherwise the previous
// program stays as it was.
bool TGS::adoptCompile(const TCompileResult& result, std::vector<std::string> source, const std::string& fileName)
{
    m_errorText = result.error;
    if (!result.ok)
        return false;
    if (!result.code.empty()) {
        ClearProgram();
        m_source = std::move(source);
        m_code = result.code;
    }
    m_fileName = fileName;
    if (!result.code.empty())
        Run();
    return true;
}

bool TGS::CompileText(const std::string& text)
{
    m_fileName.clear();
    const TCompileResult result = CompileFormulaText(text, *m_funclist, [this](const std::string& t) { Show(t); });
    return adoptCompile(result, SplitSourceLines(text), {});
}

bool TGS::CompileFile(const std::string& path)
{
    // A file that is there is compiled as its text would be, and that forgets the previous file's
    // name whatever the outcome; a missing file changes nothing but the error text.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec))
        m_fileName.clear();
    std::vector<std::string> lines;
    const TCompileResult result =
        CompileFormulaFile(path, *m_funclist, [this](const std::string& t) { Show(t); }, &lines);
    return adoptCompile(result, std::move(lines), path);
}

} // namespace zepora::formula
