/*
 * Sorts the size box's text into one of four outcomes and leaves acting on them to the caller.
 */
#include "editor/sizerule.h"

#include "editor/numberreading.h"

namespace editor {

SizeRuleStep sizeRuleStep(const QString& sizeText, const QLocale& locale)
{
    using Kind = SizeRuleStep::Kind;
    const std::optional<double> size = readFlooredNumber(sizeText, locale);
    if (!size)
        return { Kind::Stop };
    // The number is already floored, so 7.5 counts as 7.
    if (*size < kMinimumSize)
        return { Kind::RaiseToMinimum };
    if (*size < kSmallestSamplePoints || *size > kLargestSamplePoints)
        return { Kind::SampleRefuses };
    return { Kind::SetSampleSize, *size };
}

} // namespace editor
