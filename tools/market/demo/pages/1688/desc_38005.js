var desc='<div>天然水草编织，结实耐用。<img src="{{MARKET}}/img/38005.png"></div>';
