#!/usr/bin/python3
"""What a screen reader finds in Korvo32's windows, read over the AT-SPI bus
(the session bus of the calling test must carry it, see test_a11y.sh).

usage:
  a11y.py check TITLE [--expect ROLE:NAME]... [--disabled ROLE:NAME]...
      Waits for the shown window titled TITLE and walks what it shows. Fails
      on every control a screen reader would have to announce without a name;
      a combo box is named by the label that labels it, as screen readers take
      it (its own name is the entry it shows). Only containers that are pure
      structure (fillers, the menu bar) and separators go without. --expect: a control of
      that role and name is there and can be used; --disabled: it is there
      and exposed as disabled.
  a11y.py press TITLE NAME [--in NAME] [--role ROLE]
      Runs the press action of the shown control named NAME in the window
      titled TITLE (inside the shown container or group named by --in, of
      that role), as a screen reader's user does.
  a11y.py gone TITLE
      Waits until no window titled TITLE is shown.
  a11y.py dump TITLE
      Prints what the window shows, one object a line: role, name (for a
      combo box its label's), states, actions.
"""
import sys
import time

import pyatspi

APP = "korvo32"
TIMEOUT = 20.0
# Unnamed, these are structure that a screen reader passes over (a menu bar's
# menus carry the names).
NAMELESS = {"filler", "separator", "menu bar"}
# Rows of a list and entries of a menu carry their own text; their parent is checked.
LEAVES = {"list item", "table cell", "menu item", "page tab"}


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def enabled(acc):
    states = acc.getState()
    return states.contains(pyatspi.STATE_ENABLED) and states.contains(pyatspi.STATE_SENSITIVE)


def children(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield child


def labelled_by(acc):
    names = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return [n for n in names if n and n.strip()]


def spoken_name(acc):
    """The name a screen reader announces for the control."""
    if acc.getRoleName() == "combo box":
        return " ".join(labelled_by(acc))
    return (acc.name or "").strip()


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    desktop.clear_cache()
    for app in children(desktop):
        if app.name == APP:
            return app
    return None


def window(title):
    app = application()
    if app is None:
        return None
    for w in children(app):
        if w.name == title and showing(w):
            return w
    return None


def wait_for(what, probe, give_up=True):
    """Polls probe until it gives something; after TIMEOUT seconds ends the
    program saying `what`, or with give_up False returns None."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        try:
            found = probe()
        except Exception:  # the bus may not carry the program yet
            found = None
        if found is not None and found is not False:
            return found
        if time.monotonic() > deadline:
            if give_up:
                sys.exit(f"a11y: {what} after {TIMEOUT:.0f}s")
            return None
        time.sleep(0.1)


def walk(acc, path=()):
    """Every shown object under acc, with the names of its containers."""
    here = path + (f"{acc.getRoleName()} '{acc.name}'",)
    yield acc, here
    if acc.getRoleName() in LEAVES:
        return
    for child in children(acc):
        if showing(child):
            yield from walk(child, here)


def parse(wanted):
    role, _, name = wanted.partition(":")
    return role, name


def survey(win, expect, disabled):
    """What the window shows: the objects (role, spoken name, usable), the
    problems with their names, and the expected controls not (yet) there."""
    seen, unnamed = [], []
    win.clear_cache()  # asked afresh each time, not from what an earlier look kept
    for acc, path in walk(win):
        role = acc.getRoleName()
        name = spoken_name(acc)
        seen.append((role, name, enabled(acc)))
        if not name and role not in NAMELESS:
            unnamed.append("no name: " + " / ".join(path))
    missing = [f"no usable {w}" for w in expect if (*parse(w), True) not in seen]
    missing += [f"no disabled {w}" for w in disabled if (*parse(w), False) not in seen]
    return seen, unnamed, missing


def check(title, expect, disabled):
    win = wait_for(f'no window titled "{title}"', lambda: window(title))
    # The expected controls tell that the window has come to the state the
    # caller brought about (a press acts a moment later); then it is judged.
    wait_for(f'"{title}" did not come to show what was expected', lambda: not survey(win, expect, disabled)[2],
             give_up=False)
    seen, unnamed, missing = survey(win, expect, disabled)
    for problem in unnamed + missing:
        print(f"a11y: {title}: {problem}", file=sys.stderr)
    print(f"a11y: {title}: {len(seen)} objects shown, {len(unnamed) + len(missing)} problems", file=sys.stderr)
    return 1 if unnamed or missing else 0


def find_control(root, name, within, role):
    matches = []
    root.clear_cache()
    for acc, path in walk(root):
        if within and not any(p.endswith(f" '{within}'") for p in path[:-1]):
            continue
        if role and acc.getRoleName() != role:
            continue
        if spoken_name(acc) == name and acc.getRoleName() not in NAMELESS:
            matches.append(acc)
    if len(matches) > 1:
        sys.exit(f'a11y: {len(matches)} controls named "{name}"; say which with --in or --role')
    return matches[0] if matches else None


def press(title, name, within, role):
    win = wait_for(f'no window titled "{title}"', lambda: window(title))
    control = wait_for(f'no control named "{name}" in "{title}"', lambda: find_control(win, name, within, role))
    action = control.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Press", "press", "click", "Toggle"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return 0
    sys.exit(f'a11y: "{name}" in "{title}" has no press action, only {names}')


def dump(title):
    win = wait_for(f'no window titled "{title}"', lambda: window(title))
    for acc, path in walk(win):
        try:
            action = acc.queryAction()
            actions = [action.getName(i) for i in range(action.nActions)]
        except NotImplementedError:
            actions = []
        state = "" if enabled(acc) else " disabled"
        print(f"{'  ' * (len(path) - 1)}{acc.getRoleName()} '{spoken_name(acc)}'{state} {' '.join(actions)}")
    return 0


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    command, title, rest = argv[1], argv[2], argv[3:]
    options = {"--expect": [], "--disabled": [], "--in": [], "--role": []}
    words = []
    while rest:
        word = rest.pop(0)
        if word in options:
            if not rest:
                sys.exit(f"a11y: {word} needs a value")
            options[word].append(rest.pop(0))
        else:
            words.append(word)
    if command == "check" and not words:
        return check(title, options["--expect"], options["--disabled"])
    if command == "press" and len(words) == 1:
        last = lambda option: options[option][-1] if options[option] else None
        return press(title, words[0], last("--in"), last("--role"))
    if command == "dump" and not words:
        return dump(title)
    if command == "gone" and not words:
        wait_for(f'the window titled "{title}" is still shown', lambda: window(title) is None)
        return 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
