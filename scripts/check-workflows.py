#!/usr/bin/env python3
"""Checks that each CI workflow in .github/workflows parses as YAML and has
the shape of a workflow: a name, triggers, and jobs that each name their
runner and their steps, every step a `uses` or a `run`. The workflows
cannot run here; this catches the slips that would stop them on the host.

    scripts/check-workflows.py
"""
import glob
import os
import sys

import yaml

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def problems(path):
    with open(path, encoding="utf-8") as f:
        try:
            flow = yaml.safe_load(f)
        except yaml.YAMLError as error:
            return [str(error)]
    if not isinstance(flow, dict):
        return ["not a mapping"]
    found = [f"no {key}" for key in ("name", "jobs") if key not in flow]
    # YAML 1.1 reads the key `on` as true.
    if "on" not in flow and True not in flow:
        found.append("no on (triggers)")
    for name, job in (flow.get("jobs") or {}).items():
        if not isinstance(job, dict) or "runs-on" not in job or not job.get("steps"):
            found.append(f"job {name}: no runs-on or no steps")
            continue
        for need in [job["needs"]] if isinstance(job.get("needs"), str) else job.get("needs", []):
            if need not in flow["jobs"]:
                found.append(f"job {name}: needs an unknown job {need}")
        for number, step in enumerate(job["steps"], 1):
            if not isinstance(step, dict) or ("uses" in step) == ("run" in step):
                found.append(f"job {name}, step {number}: needs exactly one of uses and run")
    return found


def main():
    paths = sorted(glob.glob(os.path.join(ROOT, ".github/workflows/*.yml")))
    failed = False
    for path in paths:
        for problem in problems(path):
            print(f"{os.path.relpath(path, ROOT)}: {problem}", file=sys.stderr)
            failed = True
    if failed:
        sys.exit(1)
    print(f"workflows: {len(paths)} parsed, shape right")


if __name__ == "__main__":
    main()
