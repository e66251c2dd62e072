# A fight: enemy health 20 and damage 5 against a unit of health 12 and damage 10. Both strike at
# once, once a second: at 0 s (enemy 10, unit 7) and 1 s (enemy 0, unit 2); decided at 2 s; the
# enemy is gone at 3.5 s and the unit walks on with health 2.
content "Tables/ZorbitData.json" /datas/0/health 20
content "Tables/ZorbitData.json" /datas/0/damage 5
content "Tables/ZorbitData.json" /datas/1/health 12
content "Tables/ZorbitData.json" /datas/1/damage 10
include common/fight_on_road_1.mm
expect roads.1.fighters.length == 2
expect roads.1.fighters.0.enemy == true
expect roads.1.fighters.1.enemy == false
expect roads.1.fighters.0.health == 10
expect roads.1.fighters.1.health == 7
expect roads.1.fighters.0.attacks == 1
frames 59
expect roads.1.fighters.0.health == 10
frames 1
expect roads.1.fighters.0.health == 0
expect roads.1.fighters.1.health == 2
expect roads.1.fighters.1.attacks == 2
frames 59
expect roads.1.fighters.0.dies == 0
frames 1
expect roads.1.fighters.0.dies == 1
expect roads.1.fighters.1.dies == 0
expect roads.1.fighters.1.attacks == 2
frames 89
expect roads.1.isFightCont == true
expect roads.1.fighters.length == 2
frames 1
expect roads.1.isFightCont == false
expect roads.1.fighters.length == 0
frames 2
expect units.0.health == 2
expect units.0.speed == 1.5
