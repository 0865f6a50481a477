# A frame over 10 000 plain nodes (100 groups of 99 under the root) with no script, so what is timed is
# Godot's own process walk, between two stopwatch nodes that process first and last. Argument "all": every
# node processes; "hundred": one node per group does.
# Prints one line per frame: "iter <microseconds>".
extends SceneTree

const ITERATIONS := 300
const WARMUP := 20

var frame := 0

func _init():
	var all := "hundred" != _mode()
	var Stopwatch = load("res://stopwatch.gd")
	var first = Stopwatch.new()
	root.add_child(first)
	for g in range(100):
		var group := Node.new()
		group.set_process(true)
		for i in range(99):
			var n := Node.new()
			n.set_process(all)
			group.add_child(n)
		root.add_child(group)
	var last = Stopwatch.new()
	last.last = true
	last.peer = first
	root.add_child(last)

func _mode() -> String:
	for a in OS.get_cmdline_args():
		if a == "hundred" or a == "all":
			return a
	return "all"

func _idle(_delta):
	frame += 1
	if frame >= 3 + WARMUP + ITERATIONS:
		quit()
	return false
