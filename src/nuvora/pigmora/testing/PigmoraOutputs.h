#pragma once

#include <map>
#include <string>
#include <utility>

#include "rellix/bamio/BamReader.h"
#include "rellix/record/BamRecord.h"
#include "rellix/testing/BamFiles.h"

namespace Nuvora {
namespace Selvo {
namespace testing {

/// The "HP" and "YC" values of every record that carries either, by read
/// name (a name that occurs on several records must carry the same values).
inline std::map<std::string, std::pair<std::string, std::string>> ColourTags(const std::string& bam)
{
    std::map<std::string, std::pair<std::string, std::string>> tags;
    BAM::BamReader reader{bam};
    BAM::BamRecord record;
    const auto text = [&record](const char* name) {
        return record.Impl().HasTag(name) ? record.Impl().TagValue(name).ToString()
                                          : std::string{"-"};
    };
    while (reader.GetNext(record)) {
        if (!record.Impl().HasTag("HP") && !record.Impl().HasTag("YC")) continue;
        const std::pair<std::string, std::string> values{text("HP"), text("YC")};
        const auto [at, added] = tags.emplace(record.FullName(), values);
        if (!added && at->second != values) at->second = {"differs", "differs"};
    }
    return tags;
}

/// The records of a BAM file as SAM text, without their "HP" and "YC" tags.
inline std::string RecordsWithoutColourTags(const BAM::testing::TempDirectory& dir,
                                            const std::string& bam)
{
    return BAM::testing::CommandOutput(dir, "samtools view -x HP -x YC '" + bam + "'");
}

}  // namespace testing
}  // namespace Selvo
}  // namespace Nuvora
