#!/usr/bin/env python3
"""Deterministic simulator of amplicon read sets for tovra cluster.

Writes, into an output folder:
  guides.fasta (+ .fai)          one guide record per locus, "<locus>_ref|<locus>"
  [<preset>.]<sample>.fastq (+ .fai)         reads of one sample (plain)
  [<preset>.]<sample>.fastq.gz (+ .fai/.gzi) reads of one sample (bgzip), for the
                                             samples chosen
  reads.fofn                     the read files, relative to the output folder
  truth.tsv                      sample, locus, haplotype, frequency, reads, sequence
  chimeras.tsv                   the chimeric reads made on purpose
  reads.tsv                      sample, read, locus, haplotype ("chimera"; "-" for
                                 reads of no locus), strand; not for the demo

Reads imitate long accurate single-molecule reads: a mean quality of 20-40 per
read, errors mostly one-base insertions and deletions in homopolymers, some
substitutions, either orientation, a few reads of no locus and a few PCR
chimeras joining two haplotypes of one locus.
"""
import argparse
import functools
import os
import random
import re
import subprocess
import sys

# Per preset: samples, loci, reads per sample and locus, locus length range,
# how many samples are bgzipped, reads of no locus per sample, chimeras per
# sample and locus of two or more haplotypes, the chance that such a locus also
# gets one abundant chimera, the prefix of the read file names, whether to
# write the per-read truth (reads.tsv) and whether read qualities centre on the
# read's mean quality. medium makes about 100,000 reads, large about 1,000,000;
# small is quick enough for the comparison tool as well; repeat (about 2,300
# short reads) is for checking that runs give the same outputs at any -j. tovra names a sample
# after the text between the first two dots of a file name that has two or
# more, so the prefix ("medium.sample1.fastq.gz") keeps the samples of
# bgzipped files apart; the demo keeps its short names (its "sample1.fastq.gz"
# is sample "fastq"). scaling (about 2,500 reads of 2-4.5 kb) measures the use
# of many cores; long8k is the same with one 8 kb locus among the shorter ones
# ("lengths" gives each locus its own length range).
PRESETS = {
    "demo": dict(
        samples=3, loci=2, reads=60, length=(1000, 1600), bgzip=1, offtarget=4, chimeras=2, prefix="", read_table=False,
        abundant=0, centred=False,
    ),
    "small": dict(
        samples=2, loci=3, reads=80, length=(1000, 1500), bgzip=1, offtarget=10, chimeras=3, prefix="small.",
        read_table=True, abundant=0.3, centred=True,
    ),
    "repeat": dict(
        samples=3, loci=3, reads=250, length=(1000, 1500), bgzip=1, offtarget=10, chimeras=3, prefix="repeat.",
        read_table=True, abundant=0.3, centred=True,
    ),
    "scaling": dict(
        samples=3, loci=6, reads=128, length=(2000, 4500), bgzip=1, offtarget=10, chimeras=3, prefix="scaling.",
        read_table=True, abundant=0.3, centred=True,
    ),
    "long8k": dict(
        samples=3, loci=6, reads=130, length=(2000, 4500), lengths=[(8000, 8000)] + [(2000, 4500)] * 5, bgzip=1,
        offtarget=10, chimeras=3, prefix="long8k.", read_table=True, abundant=0.3, centred=True,
    ),
    "medium": dict(
        samples=8, loci=6, reads=2100, length=(1000, 10000), bgzip=2, offtarget=200, chimeras=20, prefix="medium.",
        read_table=True, abundant=0.3, centred=True,
    ),
    "large": dict(
        samples=16, loci=12, reads=5200, length=(1000, 10000), bgzip=4, offtarget=1000, chimeras=80, prefix="large.",
        read_table=True, abundant=0.3, centred=True,
    ),
}

BASES = "ACGT"
COMPLEMENT = str.maketrans("ACGT", "TGCA")


def revcomp(seq):
    return seq.translate(COMPLEMENT)[::-1]


def random_locus(rng, length):
    """Random sequence with natural homopolymer runs but no long repeats."""
    out = []
    while len(out) < length:
        base = rng.choice(BASES)
        if out and out[-1] == base:
            continue
        u = rng.random()
        run = 1 if u < 0.72 else 2 if u < 0.92 else 3 if u < 0.98 else rng.randint(4, 5)
        out.extend(base * run)
    return "".join(out[:length])


def mutate(rng, ref, count):
    """A haplotype: `count` substitutions away from `ref`, outside homopolymers
    and away from the ends that reads lose to trimming."""
    seq = list(ref)
    margin = 80
    positions = set()
    while len(positions) < count:
        p = rng.randint(margin, len(ref) - margin - 1)
        if any(abs(p - q) < 40 for q in positions):
            continue
        if seq[p - 1] == seq[p] or seq[p + 1] == seq[p]:
            continue
        choices = [b for b in BASES if b != seq[p] and b != seq[p - 1] and b != seq[p + 1]]
        if not choices:
            continue
        seq[p] = rng.choice(choices)
        positions.add(p)
    return "".join(seq)


HOMOPOLYMER = re.compile(r"(.)\1+")


@functools.lru_cache(maxsize=256)
def homopolymer_starts(seq):
    """(start, length) of every run of two or more equal bases; cached, as
    most reads are copies of a few haplotypes."""
    return [(m.start(), m.end() - m.start()) for m in HOMOPOLYMER.finditer(seq)]


def sequencing_errors(rng, seq, qv):
    """Applies errors at the rate of the read's mean quality: 80% one-base
    indels in homopolymers, 20% substitutions."""
    rate = 10 ** (-qv / 10.0)
    count = sum(1 for _ in range(max(1, int(len(seq) * rate * 3))) if rng.random() < 1 / 3)
    if count == 0:
        return seq
    runs = homopolymer_starts(seq)
    edits = []
    for _ in range(count):
        if runs and rng.random() < 0.8:
            start, length = rng.choice(runs)
            edits.append((start, "ins" if rng.random() < 0.5 else "del"))
        else:
            edits.append((rng.randrange(len(seq)), "sub"))
    out = list(seq)
    for pos, kind in sorted(edits, reverse=True):
        if kind == "ins":
            out.insert(pos, out[pos])
        elif kind == "del" and len(out) > 1:
            del out[pos]
        elif kind == "sub":
            out[pos] = rng.choice([b for b in BASES if b != out[pos]])
    return "".join(out)


class Qualities:
    """Quality strings around a read's mean, cut from precomputed pools so
    that large sets are quick to write."""

    def __init__(self, rng, centred):
        # Truncating the draws puts the mean half a unit below the read's
        # quality; rounding keeps it there (the demo keeps its first values).
        whole = round if centred else int
        self.pools = {}
        for qv in range(20, 41):
            chars = [chr(33 + max(2, min(93, whole(rng.gauss(qv, 4))))) for _ in range(30000)]
            self.pools[qv] = "".join(chars)

    def make(self, rng, qv, length):
        pool = self.pools[qv]
        out = []
        while length > 0:
            take = min(length, len(pool) - 1)
            start = rng.randrange(len(pool) - take)
            out.append(pool[start:start + take])
            length -= take
        return "".join(out)


def frequencies(rng, count):
    """Uneven haplotype frequencies, none below 5%."""
    if count == 1:
        return [1.0]
    while True:
        weights = [rng.uniform(0.05, 1.0) for _ in range(count)]
        total = sum(weights)
        freqs = [w / total for w in weights]
        if min(freqs) >= 0.05:
            return freqs


def abundant_chimera(rng, name, haplotypes, chosen, reads):
    """Reads of one chimera of two of the chosen haplotypes that PCR copied
    early, so that it makes 8-15% of the locus's reads: enough for a cluster
    of its own. Its junction lies between two sites where the parents differ."""
    a, b = rng.sample(chosen, 2)
    sites = [i for i, (x, y) in enumerate(zip(haplotypes[a], haplotypes[b])) if x != y]
    cut = rng.randint(sites[0] + 1, sites[-1]) if len(sites) >= 2 else sites[0]
    while haplotypes[a][:cut] + haplotypes[b][cut:] in haplotypes:
        cut = rng.randint(sites[0] + 1, sites[-1])
    seq = haplotypes[a][:cut] + haplotypes[b][cut:]
    count = round(rng.uniform(0.08, 0.15) * reads)
    return [(seq, f"{name}\th{a}\th{b}\t{cut}", f"{name}\tchimera")] * count


def run(cmd):
    subprocess.run(cmd, check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("preset", choices=sorted(PRESETS))
    parser.add_argument("outdir")
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    p = PRESETS[args.preset]
    rng = random.Random(args.seed)
    os.makedirs(args.outdir, exist_ok=True)
    quals = Qualities(rng, p["centred"])

    loci = []
    for i in range(p["loci"]):
        name = f"locus{i + 1}"
        ref = random_locus(rng, rng.randint(*p.get("lengths", [p["length"]] * p["loci"])[i]))
        haplotypes = [ref] + [mutate(rng, ref, rng.randint(2, 6)) for _ in range(3)]
        loci.append((name, ref, haplotypes))

    with open(os.path.join(args.outdir, "guides.fasta"), "w") as out:
        for name, ref, _ in loci:
            out.write(f">{name}_ref|{name}\n")
            for j in range(0, len(ref), 80):
                out.write(ref[j:j + 80] + "\n")

    truth = open(os.path.join(args.outdir, "truth.tsv"), "w")
    truth.write("sample\tlocus\thaplotype\tfrequency\treads\tsequence\n")
    chimera_log = open(os.path.join(args.outdir, "chimeras.tsv"), "w")
    chimera_log.write("sample\tread\tlocus\tleft\tright\tjunction\n")
    read_table = None
    if p["read_table"]:
        read_table = open(os.path.join(args.outdir, "reads.tsv"), "w")
        read_table.write("sample\tread\tlocus\thaplotype\tstrand\n")
    files = []
    for s in range(p["samples"]):
        sample = f"sample{s + 1}"
        records = []
        hole = 0
        for name, ref, haplotypes in loci:
            count = rng.randint(1, 4)
            chosen = rng.sample(range(len(haplotypes)), count)
            freqs = frequencies(rng, count)
            counts = [max(1, round(f * p["reads"])) for f in freqs]
            for h, f, c in zip(chosen, freqs, counts):
                truth.write(f"{sample}\t{name}\th{h}\t{f:.4f}\t{c}\t{haplotypes[h]}\n")
                for _ in range(c):
                    records.append((haplotypes[h], None, f"{name}\th{h}"))
            if count >= 2:
                for _ in range(p["chimeras"]):
                    a, b = rng.sample(chosen, 2)
                    cut = rng.randint(len(ref) // 4, 3 * len(ref) // 4)
                    records.append(
                        (haplotypes[a][:cut] + haplotypes[b][cut:], f"{name}\th{a}\th{b}\t{cut}", f"{name}\tchimera")
                    )
                if p["abundant"] and rng.random() < p["abundant"]:
                    records.extend(abundant_chimera(rng, name, haplotypes, chosen, p["reads"]))
        for _ in range(p["offtarget"]):
            records.append((random_locus(rng, rng.randint(*p["length"])), None, "-\t-"))
        rng.shuffle(records)
        path = os.path.join(args.outdir, f"{p['prefix']}{sample}.fastq")
        with open(path, "w") as out:
            for seq, chimera, origin in records:
                hole += 1
                if chimera:
                    chimera_log.write(f"{sample}\tmovie1_{sample}/{hole}/ccs\t{chimera}\n")
                qv = rng.randint(20, 40)
                forward = rng.random() < 0.5
                if read_table:
                    read_table.write(f"{sample}\tmovie1_{sample}/{hole}/ccs\t{origin}\t{'+' if forward else '-'}\n")
                read = sequencing_errors(rng, seq if forward else revcomp(seq), qv)
                out.write(f"@movie1_{sample}/{hole}/ccs\n{read}\n+\n{quals.make(rng, qv, len(read))}\n")
        if s < p["bgzip"]:
            run(["bgzip", "-f", "-i", path])
            path += ".gz"
        run(["samtools", "fqidx", path])
        files.append(os.path.basename(path))
    truth.close()
    chimera_log.close()
    if read_table:
        read_table.close()

    run(["samtools", "faidx", os.path.join(args.outdir, "guides.fasta")])
    with open(os.path.join(args.outdir, "reads.fofn"), "w") as out:
        for f in files:
            out.write(f + "\n")
    print(f"wrote {args.preset} set to {args.outdir}", file=sys.stderr)


if __name__ == "__main__":
    main()
