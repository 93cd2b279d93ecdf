#!/usr/bin/env python3
"""Checks a PDF of the benchmark report against its database: every customer total, the grand
total and "Page N of M" on every page.

    bench/check_orders_pdf.py ORDERS.db REPORT.pdf

Prints one line and exits 0 when everything is there, 1 with what is missing otherwise.
"""
import collections
import re
import sqlite3
import subprocess
import sys
from decimal import Decimal


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    db, pdf = sys.argv[1], sys.argv[2]
    totals = collections.OrderedDict()
    with sqlite3.connect(db) as c:
        for customer, amount in c.execute(
                "SELECT customer, amount FROM orders ORDER BY customer, id"):
            totals[customer] = totals.get(customer, Decimal(0)) + Decimal(str(amount))
    grand = sum(totals.values(), Decimal(0))
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True,
                          capture_output=True, text=True).stdout
    pages = text.split("\f")
    if pages and not pages[-1].strip():
        pages.pop()
    problems = []
    found = [Decimal(v) for v in re.findall(r"Customer total:\s+(-?\d+\.\d\d)", text)]
    expected = [t.quantize(Decimal("0.01")) for t in totals.values()]
    if found != expected:
        problems.append("customer totals: %d found, %d expected, first difference at %s" % (
            len(found), len(expected),
            next((i for i, (a, b) in enumerate(zip(found, expected)) if a != b),
                 min(len(found), len(expected)))))
    grand_found = re.findall(r"Grand total:\s+(-?\d+\.\d\d)", text)
    if grand_found != [str(grand.quantize(Decimal("0.01")))]:
        problems.append("grand total %s, expected %s" % (grand_found, grand.quantize(Decimal("0.01"))))
    for n, page in enumerate(pages, 1):
        if "Page %d of %d" % (n, len(pages)) not in page:
            problems.append("page %d lacks \"Page %d of %d\"" % (n, n, len(pages)))
            break
    if problems:
        print("check failed: " + "; ".join(problems))
        return 1
    print("check passed: %d pages, %d customer totals, grand total %s" % (
        len(pages), len(found), grand.quantize(Decimal("0.01"))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
