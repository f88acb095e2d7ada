# Source images as users bring them, written by nibabel, and the check that
# a study built from them keeps every voxel-to-world matrix.
#
#   nifti_sources.py make DIR            writes into DIR the atlas images
#       atlas-<kind>.nii.gz with labels atlas-<kind>_dseg.nii.gz, the
#       targets sub-<kind>_T1w.nii.gz, a big-endian .nii, an Analyze pair
#       and a NIfTI-1 pair, and DIR/expected.tsv: per source its path, its
#       qform and sform (16 numbers each) and codes.
#   nifti_sources.py compare DIR STUDY   reads STUDY/subjects.tsv, and for
#       each row the written pair beside its source: qform, sform, codes,
#       voxel type and voxels must be the source's; prints each difference
#       and exits 1 when any.
#   nifti_sources.py matrix FILE         prints the voxel-to-world matrix
#       that nibabel reads for FILE, 12 numbers.
import os
import sys

import nibabel as nib
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "engine"))
from geometry_roundtrip import affine, rotation  # noqa: E402

SHAPE = (6, 5, 4)


ZOOMS = np.diag([1.25, 2.0, 3.5])
OBLIQUE = affine(rotation(0.2, -0.15, 0.35) @ ZOOMS, [-40.5, 12.25, 7.0])
FLIPPED = affine(np.diag([-1.25, 2.0, 3.5]), [30.0, -20.0, -10.0])
OTHER = affine(rotation(0.0, 0.0, 0.5) @ ZOOMS, [1.0, 2.0, 3.0])

# kind: qform, sform (None leaves the code 0)
KINDS = {
    "oblique": (OBLIQUE, OBLIQUE),
    "flipped": (FLIPPED, FLIPPED),
    "differing": (OTHER, FLIPPED),
    "qform-only": (OBLIQUE, None),
    "sform-only": (None, OTHER),
}


def voxels(dtype, seed):
    rng = np.random.default_rng(seed)
    return (rng.random(SHAPE) * 200).astype(dtype)


def labels(seed):
    rng = np.random.default_rng(seed)
    return rng.integers(0, 4, SHAPE).astype(np.uint8)


def nifti(data, qform, sform, klass=nib.Nifti1Image):
    image = klass(data, None)
    if qform is not None:
        image.set_qform(qform, code=1)
    else:
        image.set_qform(None, code=0)
    if sform is not None:
        image.set_sform(sform, code=2)
    else:
        image.set_sform(None, code=0)
    image.header.set_xyzt_units("mm")
    return image


def make(directory):
    os.makedirs(directory, exist_ok=True)
    seed = 1
    for kind, (qform, sform) in KINDS.items():
        nib.save(nifti(voxels(np.int16, seed), qform, sform),
                 os.path.join(directory, "atlas-%s.nii.gz" % kind))
        nib.save(nifti(labels(seed), qform, sform),
                 os.path.join(directory, "atlas-%s_dseg.nii.gz" % kind))
        nib.save(nifti(voxels(np.float32, seed + 100), qform, sform),
                 os.path.join(directory, "sub-%s_T1w.nii.gz" % kind))
        seed += 1
    big = nifti(voxels(np.int16, 50).astype(">i2"), OBLIQUE, FLIPPED)
    nib.save(big, os.path.join(directory, "sub-bigendian_T1w.nii"))
    pair = nifti(voxels(np.uint16, 51), OTHER, OBLIQUE, nib.Nifti1Pair)
    nib.save(pair, os.path.join(directory, "sub-pair_T1w.hdr"))
    four = nib.Nifti1Image(voxels(np.int16, 52)[..., None], OBLIQUE)
    nib.save(four, os.path.join(directory, "sub-fourdim_T1w.nii.gz"))
    series = nib.Nifti1Image(np.zeros(SHAPE + (3,), np.int16), OBLIQUE)
    nib.save(series, os.path.join(directory, "series.nii.gz"))


def compare_one(source, written, problems):
    a = nib.load(source)
    b = nib.load(written)
    what = "%s -> %s" % (source, written)
    for name, left, right in (("qform", a.header.get_qform(coded=True),
                               b.header.get_qform(coded=True)),
                              ("sform", a.header.get_sform(coded=True),
                               b.header.get_sform(coded=True))):
        if left[1] != right[1]:
            problems.append("%s: %s code %s, written %s" % (what, name, left[1], right[1]))
        elif left[0] is not None and not np.array_equal(left[0], right[0]):
            problems.append("%s: %s\n%s\nwritten\n%s" % (what, name, left[0], right[0]))
    if not np.allclose(a.affine, b.affine, rtol=0, atol=1e-6):
        problems.append("%s: affine\n%s\nwritten\n%s" % (what, a.affine, b.affine))
    if a.get_data_dtype().newbyteorder("=") != b.get_data_dtype().newbyteorder("="):
        problems.append("%s: type %s, written %s" % (what, a.get_data_dtype(),
                                                     b.get_data_dtype()))
    left = np.asanyarray(a.dataobj).reshape(SHAPE)
    right = np.asanyarray(b.dataobj).reshape(SHAPE)
    if not np.array_equal(left, right):
        problems.append("%s: voxels differ" % what)


def compare(directory, study):
    problems = []
    with open(os.path.join(study, "subjects.tsv")) as table:
        rows = [line.rstrip("\n").split("\t") for line in table][1:]
    for row in rows:
        ident, _, role, source, labels_source = row
        compare_one(source, os.path.join(study, ident + "_cbq_000.hdr"), problems)
        if role == "atlas":
            compare_one(labels_source, os.path.join(study, ident + "_seg_000.hdr"), problems)
    for problem in problems:
        print(problem)
    print("%d rows compared" % len(rows))
    return 1 if problems else 0


def matrix(path):
    image = nib.load(path)
    print(" ".join("%.6f" % v for v in image.affine[:3].ravel()))
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
        sys.exit(0)
    if sys.argv[1] == "compare":
        sys.exit(compare(sys.argv[2], sys.argv[3]))
    sys.exit(matrix(sys.argv[2]))
