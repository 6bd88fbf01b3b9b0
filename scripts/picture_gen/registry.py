"""The table of picture functions, filled by the @picture decorator."""

PICTURES = {}


def picture(name):
    def register(fn):
        PICTURES[name] = fn
        return fn

    return register
