# The GUI benchmark's window (bench/gui/GuiBench.cpp): a VBoxContainer of 10 PanelContainers, each a
# VBoxContainer of 10 HBoxContainer rows of a Label and 8 expanding Buttons, 1 021 controls. Each iteration
# changes the width and sorts every container again.
extends "res://relayout.gd"

var count := 0

func _add(parent: Node, child: Control) -> Control:
	parent.add_child(child)
	count += 1
	if child is Container:
		containers.append(child)
	return child

func _init():
	var window := VBoxContainer.new()
	top = window
	count = 1
	containers.append(window)
	for p in range(10):
		var panel = _add(window, PanelContainer.new())
		var rows = _add(panel, VBoxContainer.new())
		for r in range(10):
			var row = _add(rows, HBoxContainer.new())
			var label := Label.new()
			label.text = "Fila %d" % r
			_add(row, label)
			for b in range(8):
				var button := Button.new()
				button.text = "B%d" % b
				button.size_flags_horizontal = Control.SIZE_EXPAND_FILL
				_add(row, button)
	root.add_child(window)
	window.rect_size = Vector2(width, 0)
	print("controls %d" % count)
