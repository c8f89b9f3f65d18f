set seed 12345

proc next_rand {max} {
  set ::seed [expr {($::seed * 1103515245 + 12345) % 2147483648}]
  return [expr {($::seed >> 8) % $max}]
}

proc class_instance {cl i} {
  upvar #0 $cl b
  set b(x) [next_rand 800]
  set b(y) [next_rand 600]
  set b(diffx) [expr {1 + [next_rand 5]}]
  set b(diffy) [expr {1 + [next_rand 5]}]
  set b(x_limit) 800
  set b(y_limit) 600
  set b(update) "move c$i"
}

proc move {s} {
  upvar #0 $s b
  global ${s}clockwise
  if {![info exists ${s}clockwise]} {set ${s}clockwise 1}
  set x [expr {$b(x) + $b(diffx)}]
  if {$x > $b(x_limit)} {
    set x $b(x_limit)
    set b(diffx) [expr {0 - (1 + [next_rand 5])}]
    set ${s}clockwise [expr {![set ${s}clockwise]}]
  }
  if {$x < 0} {
    set x 0
    set b(diffx) [expr {1 + [next_rand 5]}]
    set ${s}clockwise [expr {![set ${s}clockwise]}]
  }
  set b(x) $x
  set y [expr {$b(y) + $b(diffy)}]
  if {$y > $b(y_limit)} {
    set y $b(y_limit)
    set b(diffy) [expr {0 - (1 + [next_rand 5])}]
  }
  if {$y < 0} {
    set y 0
    set b(diffy) [expr {1 + [next_rand 5]}]
  }
  set b(y) $y
}

for {set i 0} {$i < 80} {incr i} {
  array set c$i {x 0 y 0 color 0 dia 0 diffx 0 diffy 0 x_limit 0 y_limit 0 this 0 update {}}
  class_instance c$i $i
}
for {set f 0} {$f < 900} {incr f} {
  for {set i 0} {$i < 80} {incr i} {
    array set t$i [array get c$i]
    eval [set c${i}(update)]
  }
}
set sum 0
for {set i 0} {$i < 80} {incr i} {
  set sum [expr {$sum + [set c${i}(x)] + [set c${i}(y)]}]
  set sum [expr {$sum + [set t${i}(x)]}]
  if {[set c${i}clockwise]} {incr sum}
}
puts "balls $sum"
