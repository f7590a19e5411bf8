#include "engine/ParameterTables.h"

#include "engine/ParameterTable.h"

namespace Quillmatch
{

namespace
{
template <typename Member>
std::array<const char*, Quillmatch::numParameters> column (Member member)
{
    std::array<const char*, Quillmatch::numParameters> texts {};

    for (int index = 0; index < Quillmatch::numParameters; ++index)
        texts[static_cast<size_t> (index)] = Quillmatch::parameterSpec (index).*member;

    return texts;
}
} // namespace

const std::array<const char*, Quillmatch::numParameters> ParameterIds = column (&Quillmatch::ParameterSpec::id);
const std::array<const char*, Quillmatch::numParameters> ParameterLabel = column (&Quillmatch::ParameterSpec::name);

} // namespace Quillmatch
